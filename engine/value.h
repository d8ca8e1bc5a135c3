// The engine's dynamic value: a number, a string, a pointer (a buffer's
// address), a method bound to an instance, or unset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "engine/ids.h"

namespace eng {

class Instance;
class Value;

// A method's code: runs with self bound, takes arguments, may set a result.
using MethodFn = void (*)(Instance& self, Instance& other, Value& result, int argc, Value* args);

struct Pointer {
    uintptr_t address = 0;
    friend bool operator==(Pointer, Pointer) = default;
};

struct Method {
    InstanceId self;
    MethodFn fn = nullptr;
    int entry = -1;  // code entry index, for error reports
    friend bool operator==(const Method&, const Method&) = default;
};

// Numbers closer than this compare equal.
inline constexpr double kEpsilon = 0.00001;

class Value {
public:
    enum class Kind : uint8_t { Unset, Number, String, Pointer, Method };

    Value() = default;
    Value(double d) : v_(d) {}
    Value(int i) : v_(static_cast<double>(i)) {}
    Value(bool b) : v_(b ? 1.0 : 0.0) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Pointer p) : v_(p) {}
    Value(Method m) : v_(m) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isSet() const { return kind() != Kind::Unset; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }

    // Checked accessors: the wrong kind is a fatal run-time error.
    double num() const;
    const std::string& str() const;
    Pointer ptr() const;
    const Method& method() const;

    // Truth: a number above 0.5. Anything but a number is a fatal error.
    bool truth() const;
    explicit operator bool() const { return truth(); }

    // Whole number within epsilon, as an int (fatal if not a number).
    int whole() const;

    // For traces and dumps; never fails.
    std::string debugString() const;
    static const char* kindName(Kind k);

private:
    std::variant<std::monostate, double, std::string, Pointer, Method> v_;
};

// The engine's string() conversion: a whole number has no fraction ("4"),
// other numbers two decimals ("4.50"); strings stay as they are.
std::string toString(const Value& v);
// A number as error messages show it: whole numbers below 10^15 in full,
// others in up to 10 significant digits ("2.5", "1e+300"), "NaN", "inf".
std::string numberText(double d);

// Arithmetic: numbers with numbers; + also joins two strings. Other kinds
// are a fatal error.
Value operator+(const Value& a, const Value& b);
Value operator-(const Value& a, const Value& b);
Value operator*(const Value& a, const Value& b);
Value operator/(const Value& a, const Value& b);
Value operator-(const Value& a);

// Comparison: numbers within epsilon are equal (and neither less nor
// greater); strings compare exactly; values of different kinds are unequal
// and unordered. Comparing an unset value is a fatal error.
bool operator==(const Value& a, const Value& b);
bool operator<(const Value& a, const Value& b);
bool operator>(const Value& a, const Value& b);
bool operator<=(const Value& a, const Value& b);
bool operator>=(const Value& a, const Value& b);
inline bool operator!=(const Value& a, const Value& b) { return !(a == b); }

}  // namespace eng
