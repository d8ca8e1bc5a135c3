// A small JSON writer for state dumps.
#pragma once

#include <string>

#include "engine/value.h"

namespace eng::json {

std::string quote(const std::string& s);
std::string number(double d);
std::string value(const Value& v);  // unset: null; pointer and method: a descriptive string

}  // namespace eng::json
