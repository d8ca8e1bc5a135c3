// The state dumps' JSON: the engine's values as JSON values, and the text
// of a document (valid JSON for any string the game holds).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/value.h"

namespace eng::json {

// Members keep the order in which they were added.
using Document = nlohmann::ordered_json;

// A whole number (within the range a double holds exactly) becomes an
// integer, written without a fraction; any other finite number a double,
// written with the digits that read back to the same double; NaN and the
// infinities become null.
Document number(double d);
// Unset: null; pointer and method: a descriptive string.
Document value(const Value& v);
// Indented text. Bytes that are not UTF-8 come out as U+FFFD, so the text
// is valid JSON whatever the strings hold.
std::string text(const Document& d);

}  // namespace eng::json
