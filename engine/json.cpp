/*
 * Turns engine values and numbers into JSON nodes, falling back to null or a fixed string where
 * JSON has no counterpart.
 */
#include "engine/json.h"

#include <cmath>
#include <cstdint>

namespace eng::json {

Document number(double d) {
    if (!std::isfinite(d)) return nullptr;
    constexpr double kExact = 9007199254740992.0;  // 2^53: every whole double below is exact
    // The range test comes before the cast, which is undefined for doubles outside int64_t; 3.0
    // gives 3 and -0.0 gives 0.
    if (d == std::trunc(d) && std::fabs(d) <= kExact) return static_cast<int64_t>(d);
    return d;
}

Document value(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Unset: return nullptr;
        case Value::Kind::Number: return number(v.num());
        case Value::Kind::String: return v.str();
        case Value::Kind::Pointer: return "<pointer>";
        case Value::Kind::Method: return "<method>";
    }
    return nullptr;
}

std::string text(const Document& d) {
    return d.dump(2, ' ', false, Document::error_handler_t::replace) + "\n";
}

}  // namespace eng::json
