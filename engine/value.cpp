/*
 * Gives the engine's dynamic values their checked access, text forms, arithmetic and comparison.
 * The accessors return the stored alternative or end in fatal, which throws FatalError, so a wrong
 * kind stops the operation instead of being converted. The binary arithmetic operators test both
 * kinds before reading and share one error path; the relational operators all read a single
 * compare result. Text has two forms: toString for the game's own string conversion, numberText
 * for error messages.
 */
#include "engine/value.h"

#include <cmath>
#include <cstdio>

#include "engine/error.h"

namespace eng {

void fatal(const std::string& message) { throw FatalError(message); }

const char* Value::kindName(Kind k) {
    switch (k) {
        case Kind::Unset: return "unset";
        case Kind::Number: return "number";
        case Kind::String: return "string";
        case Kind::Pointer: return "pointer";
        case Kind::Method: return "method";
    }
    return "?";
}

namespace {
// Being noreturn lets each accessor end with this call and no return value. Unset gets its own
// wording because it has no value to name.
[[noreturn]] void wrongKind(const char* wanted, Value::Kind got) {
    if (got == Value::Kind::Unset)
        fatal(std::string("unset value used where a ") + wanted + " is needed");
    fatal(std::string("expected a ") + wanted + ", got a " + Value::kindName(got));
}
}  // namespace

// get_if selects by stored type while kind() casts the variant's index, so the Kind enumerators
// must stay in the same order as the variant's alternatives.
double Value::num() const {
    if (auto* d = std::get_if<double>(&v_)) return *d;
    wrongKind("number", kind());
}

const std::string& Value::str() const {
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    wrongKind("string", kind());
}

Pointer Value::ptr() const {
    if (auto* p = std::get_if<Pointer>(&v_)) return *p;
    wrongKind("pointer", kind());
}

const Method& Value::method() const {
    if (auto* m = std::get_if<Method>(&v_)) return *m;
    wrongKind("method", kind());
}

// The bound is strict: 0.5 is false and 0.51 is true.
bool Value::truth() const { return num() > 0.5; }

int Value::whole() const {
    double d = num();
    double r = std::round(d);
    // Finiteness is tested first, so NaN and infinities stop here. 2.999995 is 0.000005 from 3 and
    // gives 3; 2.5 is fatal. The symmetric range limit keeps the cast defined and also rejects
    // -2147483648.
    if (!std::isfinite(d) || std::fabs(d - r) > kEpsilon || std::fabs(r) > 2147483647.0)
        fatal("expected a whole number, got " + numberText(d));
    return static_cast<int>(r);
}

std::string Value::debugString() const {
    switch (kind()) {
        case Kind::Unset: return "<unset>";
        case Kind::Number: return toString(*this);
        case Kind::String: return "\"" + str() + "\"";
        // Pointers and methods are formatted here, and toString calls back for them, while numbers
        // go the other way. A kind must not delegate in both directions, or the calls would never
        // end.
        case Kind::Pointer: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "<pointer 0x%llx>",
                          static_cast<unsigned long long>(ptr().address));
            return buf;
        }
        case Kind::Method: return "<method>";
    }
    return "?";
}

std::string numberText(double d) {
    char buf[40];
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    // The 1e15 limit keeps llround well inside long long.
    if (std::fabs(d - std::round(d)) < 1e-9 && std::fabs(d) < 1e15)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llround(d)));
    else
        std::snprintf(buf, sizeof buf, "%.10g", d);
    return buf;
}

std::string toString(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::String: return v.str();
        case Value::Kind::Number: {
            double d = v.num();
            char buf[64];
            // This tolerance is tighter than kEpsilon: 2.000001 equals 2 in a comparison but
            // prints as "2.00", not "2".
            if (std::isfinite(d) && std::fabs(d - std::round(d)) < 1e-9 && std::fabs(d) < 1e15)
                std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llround(d)));
            else if (std::isnan(d))
                std::snprintf(buf, sizeof buf, "NaN");
            else if (std::isinf(d))
                std::snprintf(buf, sizeof buf, d > 0 ? "inf" : "-inf");
            else
                std::snprintf(buf, sizeof buf, "%.2f", d);
            return buf;
        }
        // No break is needed, since fatal throws before control could reach the pointer case.
        case Value::Kind::Unset: fatal("string() of an unset value");
        case Value::Kind::Pointer:
        case Value::Kind::Method: return v.debugString();
    }
    return {};
}

namespace {
[[noreturn]] void badOperands(const char* op, const Value& a, const Value& b) {
    if (!a.isSet() || !b.isSet()) fatal(std::string("unset value used with '") + op + "'");
    fatal(std::string("cannot apply '") + op + "' to a " + Value::kindName(a.kind()) + " and a " +
          Value::kindName(b.kind()));
}
}  // namespace

Value operator+(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return a.num() + b.num();
    // Nothing is converted for a mixed pair: "4" + 4 is fatal.
    if (a.isString() && b.isString()) return a.str() + b.str();
    badOperands("+", a, b);
}

Value operator-(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return a.num() - b.num();
    badOperands("-", a, b);
}

Value operator*(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return a.num() * b.num();
    badOperands("*", a, b);
}

Value operator/(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) {
        // Only exact zero is refused, with no epsilon: 1 / 0.000001 gives 1000000.
        if (b.num() == 0.0) fatal("division by zero");
        return a.num() / b.num();
    }
    badOperands("/", a, b);
}

// A wrong kind is reported by num(), so the message names the wanted kind, not the operator.
Value operator-(const Value& a) { return -a.num(); }

namespace {
// -1 less, 0 equal, 1 greater, 2 not comparable.
int compare(const Value& a, const Value& b, const char* op) {
    if (!a.isSet() || !b.isSet()) fatal(std::string("unset value used with '") + op + "'");
    if (a.isNumber() && b.isNumber()) {
        double d = a.num() - b.num();
        // Equality within epsilon does not chain: 0 equals 0.000008, which equals 0.000016, yet 0
        // is less than 0.000016.
        if (std::fabs(d) < kEpsilon) return 0;
        return d < 0 ? -1 : 1;
    }
    if (a.isString() && b.isString()) {
        // Only the sign of the result counts. Text is ordered by characters, so "10" is less than
        // "9".
        int c = a.str().compare(b.str());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (a.kind() == b.kind()) {
        if (a.kind() == Value::Kind::Pointer) return a.ptr() == b.ptr() ? 0 : 2;
        if (a.kind() == Value::Kind::Method) return a.method() == b.method() ? 0 : 2;
    }
    // With 2, ==, <, >, <= and >= are all false, so a negated < cannot stand in for >=.
    return 2;
}
}  // namespace

bool operator==(const Value& a, const Value& b) { return compare(a, b, "==") == 0; }
bool operator<(const Value& a, const Value& b) { return compare(a, b, "<") == -1; }
bool operator>(const Value& a, const Value& b) { return compare(a, b, ">") == 1; }
bool operator<=(const Value& a, const Value& b) {
    int c = compare(a, b, "<=");
    return c == -1 || c == 0;
}
bool operator>=(const Value& a, const Value& b) {
    int c = compare(a, b, ">=");
    return c == 1 || c == 0;
}

}  // namespace eng
