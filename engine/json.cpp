#include "engine/json.h"

#include <cmath>
#include <cstdio>

namespace eng::json {

std::string quote(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string number(double d) {
    if (!std::isfinite(d)) return "null";
    char buf[40];
    if (std::fabs(d - std::round(d)) < 1e-9 && std::fabs(d) < 1e15)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llround(d)));
    else
        std::snprintf(buf, sizeof buf, "%.10g", d);
    return buf;
}

std::string value(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Unset: return "null";
        case Value::Kind::Number: return number(v.num());
        case Value::Kind::String: return quote(v.str());
        case Value::Kind::Pointer: return quote("<pointer>");
        case Value::Kind::Method: return quote("<method>");
    }
    return "null";
}

}  // namespace eng::json
