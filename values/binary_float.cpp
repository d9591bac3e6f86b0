/*
 * Takes long doubles apart and builds the nearest binary value from a decimal number. Short
 * decimals with small exponents need one floating-point operation in to_extended; other nonzero
 * input, doubles included, goes to round_decimal, which forms an exact big-integer fraction for
 * round_quotient to round once. The make functions then normalise and pack the bits, and for a
 * nonzero q they need an lsb no lower than the format's min_lsb.
 */
#include "values/binary_float.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstring>

#include "values/big_integer.h"

namespace velkor::detail::number_text {

static_assert(LDBL_MANT_DIG == 64 && sizeof(long double) >= 10, "long double must be the x87 extended format");

binary_parts decompose(long double x) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &x, sizeof x);
    u64 mantissa;
    std::uint16_t sign_exponent;
    std::memcpy(&mantissa, bytes, 8);
    std::memcpy(&sign_exponent, bytes + 8, 2);
    binary_parts p;
    p.negative = (sign_exponent & 0x8000) != 0;
    const int exponent = sign_exponent & 0x7FFF;
    if (exponent == 0x7FFF) {
        // The shift drops the explicit integer bit, which does not tell an infinity from a NaN.
        p.kind = (mantissa << 1) == 0 ? value_kind::infinite : value_kind::nan;
        return p;
    }
    if (mantissa == 0) return p;
    p.kind = value_kind::finite;
    // Exponent field 0 has the same scale as field 1, and the 63 turns the mantissa into an
    // integer. For 1.0 the field is 16383 and the mantissa 2^63, so e2 starts at -63 and removing
    // 63 zeros gives m = 1, e2 = 0.
    p.e2 = (exponent == 0 ? 1 : exponent) - 16383 - 63;
    const int zeros = std::countr_zero(mantissa);
    p.m = mantissa >> zeros;
    p.e2 += zeros;
    return p;
}

long double make_extended(bool negative, u64 q, int lsb) {
    u64 mantissa = 0;
    int exponent = 0;
    if (q != 0) {
        const int shift = std::countl_zero(q);
        const int room = lsb - extended_format.min_lsb;  // how far down the value may move
        const int s = shift < room ? shift : room;
        q <<= s;
        lsb -= s;
        if (lsb + 63 > extended_format.max_exponent) {
            exponent = 0x7FFF;
            q = u64{1} << 63;
        } else {
            // A clear top bit means the subnormal floor stopped the shift, so the field is 0. For
            // q = 1, lsb = 0 the shift is 63 and the field is -63 + 63 + 16383 = 16383.
            exponent = (q >> 63) != 0 ? lsb + 63 + 16383 : 0;
        }
        mantissa = q;
    }
    const std::uint16_t sign_exponent = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent);
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &mantissa, 8);
    std::memcpy(bytes + 8, &sign_exponent, 2);
    long double x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

double make_double(bool negative, u64 q, int lsb) {
    u64 bits = negative ? u64{1} << 63 : 0;
    if (q != 0) {
        const int length = static_cast<int>(std::bit_width(q));
        const int room = lsb - double_format.min_lsb;
        if (length > 53) {  // a rounding that carried into a new bit
            q >>= length - 53;
            lsb += length - 53;
        }
        const int s = std::min(53 - static_cast<int>(std::bit_width(q)), room);
        if (s > 0) {
            q <<= s;
            lsb -= s;
        }
        if (lsb + 52 > double_format.max_exponent) {
            bits |= u64{0x7FF} << 52;
        } else if ((q >> 52) != 0) {
            bits |= static_cast<u64>(lsb + 52 + 1023) << 52;
            // A nonzero exponent field implies the leading bit, so it is masked off.
            bits |= q & ((u64{1} << 52) - 1);
        } else {
            bits |= q;  // subnormal: lsb is the lowest
        }
    }
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

namespace {

// Stands for q * 2^lsb. When infinite is set, q and lsb are 0 and the callers pass on an
// overflowing value instead.
struct rounded_binary {
    bool negative;
    u64 q;
    int lsb;
    bool infinite;
};

// value = num / den * 2^b, rounded to nearest, ties to even.
rounded_binary round_quotient(bool negative, big_integer& num, big_integer& den, int b, const binary_format& f) {
    const int estimate = num.bit_length() - den.bit_length() + b;  // value in [2^(e-1), 2^(e+1))
    if (estimate - 1 > f.max_exponent) return {negative, 0, 0, true};
    // Leaves spare bits below the precision for rounding. Near zero the floor puts the half bit
    // just under the smallest subnormal, so subnormals too are rounded only once.
    int lsb = std::max(estimate - f.precision - 2, f.min_lsb - 1);
    const int shift = b - lsb;
    if (shift >= 0)
        num.shift_left(shift);
    else
        den.shift_left(-shift);
    big_integer q;
    divide(num, den, q);  // at most precision + 3 bits
    bool sticky = !num.is_zero();
    while (q.bit_length() > f.precision + 1) {
        sticky |= q.shift_right(1);
        ++lsb;
    }
    const bool half = q.bit(0);
    q.shift_right(1);
    ++lsb;
    u64 r = q.low_u64();
    // An exact half goes to the even neighbour: as a double, 9007199254740993 drops to ...992,
    // while 9007199254740995 rises to ...996.
    if (half && (sticky || (r & 1) != 0)) {
        ++r;
        // A carry out of the top bit wraps a 64-bit r to 0 but leaves 2^53 for a double; both
        // become the leading bit alone, one exponent higher.
        if (f.precision == 64 ? r == 0 : r == u64{1} << f.precision) {
            r = u64{1} << (f.precision - 1);
            ++lsb;
        }
    }
    return {negative, r, lsb, false};
}

rounded_binary round_decimal(const decimal_number& d, const binary_format& f) {
    const long long magnitude = static_cast<long long>(d.digits.size()) + d.exponent;  // value < 10^magnitude
    // Without leading zeros the value is at least 10^(magnitude - 1), so these are certain
    // overflows. Leaving early also bounds the powers of five built below.
    if (magnitude > 4934 + 1 && f.precision == 64) return {d.negative, 0, 0, true};
    if (magnitude > 309 + 1 && f.precision == 53) return {d.negative, 0, 0, true};
    if (magnitude < -4952) return {d.negative, 0, 0, false};  // below half the smallest subnormal
    big_integer num, den;
    num.set(0);
    for (std::size_t i = 0; i < d.digits.size();) {
        u32 chunk = 0, scale = 1;
        // Nine digits fit a limb, and scale follows the length of a shorter last chunk:
        // "12345678901" becomes 123456789 * 100 + 1.
        for (int k = 0; k < 9 && i < d.digits.size(); ++k, ++i) {
            chunk = chunk * 10 + static_cast<u32>(d.digits[i] - '0');
            scale *= 10;
        }
        num.mul_add(scale, chunk);
    }
    den.set(1);
    // 10^e is split into 5^e, multiplied in here, and 2^e, passed on as b. For 0.1 that is num =
    // 1, den = 5, b = -1.
    const int e = static_cast<int>(d.exponent);
    if (e >= 0)
        num.mul_pow5(e);
    else
        den.mul_pow5(-e);
    return round_quotient(d.negative, num, den, e, f);
}

// Powers of ten that an extended value holds exactly (5^27 < 2^63).
constexpr int exact_powers = 28;
struct power_table {
    long double p[exact_powers];
    constexpr power_table() : p{} {
        long double v = 1;
        for (int i = 0; i < exact_powers; ++i, v *= 10) p[i] = v;
    }
};
constexpr power_table powers_of_ten{};

}  // namespace

long double to_extended(const decimal_number& d) {
    if (d.digits.empty()) return d.negative ? -0.0L : 0.0L;
    // Nineteen digits stay below 2^64, so the integer converts exactly, and powers up to 10^27 are
    // exact in the table.
    if (d.digits.size() <= 19 && d.exponent > -exact_powers && d.exponent < exact_powers) {
        // One exact operand and one rounding: the x87 rounds it correctly.
        u64 v = 0;
        for (char c : d.digits) v = v * 10 + static_cast<u64>(c - '0');
        long double x = static_cast<long double>(v);
        x = d.exponent >= 0 ? x * powers_of_ten.p[d.exponent] : x / powers_of_ten.p[-d.exponent];
        return d.negative ? -x : x;
    }
    const rounded_binary r = round_decimal(d, extended_format);
    // The leading bit lies one above the largest exponent, which makes make_extended produce its
    // infinity.
    if (r.infinite) return make_extended(r.negative, u64{1} << 63, extended_format.max_exponent + 1 - 63);
    return make_extended(r.negative, r.q, r.lsb);
}

double to_double(const decimal_number& d) {
    if (d.digits.empty()) return d.negative ? -0.0 : 0.0;
    // Rounds straight from the decimal digits; going through to_extended would round twice and
    // could miss the nearest double.
    const rounded_binary r = round_decimal(d, double_format);
    if (r.infinite) return make_double(r.negative, u64{1} << 52, double_format.max_exponent + 1 - 52);
    return make_double(r.negative, r.q, r.lsb);
}

}  // namespace velkor::detail::number_text
