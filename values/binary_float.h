// The two binary formats of the conversions, x87 extended (64 significand
// bits, the integer bit explicit) and IEEE double: a value taken apart into
// an odd integer times a power of two, put together again, and a decimal
// number D * 10^E rounded once to either format, to nearest with ties to
// even.
#pragma once
#include <cstdint>
#include <string>

namespace velkor::detail::number_text {

struct binary_format {
    int precision;     // significand bits
    int min_lsb;       // exponent of the lowest bit of the smallest subnormal
    int max_exponent;  // exponent of the leading bit of the largest finite value
};
constexpr binary_format extended_format{64, -16445, 16383};
constexpr binary_format double_format{53, -1074, 1023};

enum class value_kind { zero, finite, infinite, nan };

// |x| = m * 2^e2, m odd for a finite nonzero value.
struct binary_parts {
    bool negative = false;
    value_kind kind = value_kind::zero;
    std::uint64_t m = 0;
    int e2 = 0;
};

binary_parts decompose(long double x);

// The value q * 2^lsb (q < 2^64), normalised as far as the subnormal floor
// allows; beyond the largest exponent, an infinity.
long double make_extended(bool negative, std::uint64_t q, int lsb);
// The same for a double; q may carry one bit past 53 from a rounding.
double make_double(bool negative, std::uint64_t q, int lsb);

constexpr int max_significant = 12000;  // more than any halfway point between two extended values has

struct decimal_number {
    bool negative = false;
    std::string digits;  // significant digits, no leading zeros; "" for zero
    long long exponent = 0;  // value = digits * 10^exponent
};

// The format's value nearest to the decimal number, ties to even; an
// infinity beyond the range, zero below half the smallest subnormal.
long double to_extended(const decimal_number& d);
double to_double(const decimal_number& d);

}  // namespace velkor::detail::number_text
