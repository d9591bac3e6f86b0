/*
 * Implements decimal arithmetic on one extended float by converting each operand first and then
 * using the built-in operators. Two overload sets do the converting: entering serves assignment,
 * comparison and the operators other than division, and divisor serves division alone. Macros
 * stamp out the same operator bodies for each operand type, so a change to a body reaches all of
 * them. The number of decimals is fetched anew whenever it is needed, so a changed setting affects
 * the next operation but not values already stored.
 */
#include "values/number.h"

#include <algorithm>
#include <cmath>

#include "values/number_text.h"

namespace velkor {
namespace {

int decimal_count() { return decimals_setting(); }

// A floating operand as the decimal it stands for: its text with D decimals,
// read back. Too wide for 18 characters, it reads as zero.
long double cut(long double x) { return parse_decimal(format_fixed(x, 18, decimal_count())); }

// How an operand enters +=, -=, *=, = and the comparisons.
long double entering(int v) { return v; }
long double entering(long v) { return static_cast<long double>(v); }
// With 2 decimals set, 1.239 is rendered as 1.24 and read back as that decimal; the reader skips
// the padding spaces.
long double entering(float v) { return cut(v); }
long double entering(double v) { return cut(v); }
long double entering(long double v) { return cut(v); }
long double entering(const char* text) { return parse_decimal(text); }
long double entering(const Number& v) { return v.value(); }

// How it enters /=: floating divisors as they are.
long double divisor(int v) { return v; }
long double divisor(long v) { return static_cast<long double>(v); }
// Cutting a small divisor could make it zero: at 2 decimals 0.004 would become 0.00 and the
// quotient 0, whereas uncut it divides 1 into 250.
long double divisor(float v) { return v; }
long double divisor(double v) { return v; }
long double divisor(long double v) { return v; }
long double divisor(const char* text) { return parse_decimal(text); }
long double divisor(const Number& v) { return v.value(); }

}  // namespace

Number::Number(int v) : value_(v) {}
Number::Number(long v) : value_(static_cast<long double>(v)) {}
Number::Number(float v) : value_(cut(v)) {}
Number::Number(double v) : value_(v) {}
Number::Number(long double v) : value_(v) {}
Number::Number(const char* text) : value_(parse_decimal(text)) {}

// Every operator exists for the same seven operand kinds.
#define VELKOR_NUMBER_OPERANDS(X) \
    X(int) X(long) X(float) X(double) X(long double) X(const char*) X(const Number&)

// Only division rounds its result: at 2 decimals 0.25 times 0.25 stays 0.0625, while 1 / 8 becomes
// 0.12. Comparisons are exact, with no tolerance.
#define VELKOR_NUMBER_ARITHMETIC(type)                                                    \
    Number& Number::operator+=(type v) { value_ += entering(v); return *this; }          \
    Number& Number::operator-=(type v) { value_ -= entering(v); return *this; }          \
    Number& Number::operator*=(type v) { value_ *= entering(v); return *this; }          \
    Number& Number::operator/=(type v) {                                                  \
        const long double d = divisor(v);                                                 \
        value_ = round_decimals(d == 0 ? 0.0L : value_ / d, decimal_count());             \
        return *this;                                                                     \
    }                                                                                     \
    bool Number::operator==(type v) const { return value_ == entering(v); }               \
    bool Number::operator!=(type v) const { return value_ != entering(v); }               \
    bool Number::operator<(type v) const { return value_ < entering(v); }                 \
    bool Number::operator<=(type v) const { return value_ <= entering(v); }               \
    bool Number::operator>(type v) const { return value_ > entering(v); }                 \
    bool Number::operator>=(type v) const { return value_ >= entering(v); }

// Kept apart from the other operators because assignment from a Number is defaulted in the class
// and must not be defined twice.
#define VELKOR_NUMBER_ASSIGNMENT(type) \
    Number& Number::operator=(type v) { value_ = entering(v); return *this; }

VELKOR_NUMBER_OPERANDS(VELKOR_NUMBER_ARITHMETIC)
VELKOR_NUMBER_ASSIGNMENT(int)
VELKOR_NUMBER_ASSIGNMENT(long)
VELKOR_NUMBER_ASSIGNMENT(float)
VELKOR_NUMBER_ASSIGNMENT(double)
VELKOR_NUMBER_ASSIGNMENT(long double)
VELKOR_NUMBER_ASSIGNMENT(const char*)

#undef VELKOR_NUMBER_ASSIGNMENT
#undef VELKOR_NUMBER_ARITHMETIC
#undef VELKOR_NUMBER_OPERANDS

long double Number::abs() {
    value_ = std::fabs(value_);
    return value_;
}

long double Number::round(int d) {
    // The sign of d also selects the tie rule: 2.5 at d = 0 gives 2 (to even), but 250 at d = -2
    // gives 300 (away from zero).
    value_ = round_decimals(value_, d);
    return value_;
}

}  // namespace velkor
