#include "values/number_text.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>

#include "text/settings.h"

namespace velkor {
namespace {

static_assert(LDBL_MANT_DIG == 64 && sizeof(long double) >= 10, "long double must be the x87 extended format");

using u32 = std::uint32_t;
using u64 = std::uint64_t;

// ---------------------------------------------------------------------------
// A fixed-capacity unsigned integer, little-endian 32-bit limbs. The largest
// numbers met are a decimal text of up to max_significant digits over a power
// of five that brings it into range (about 40 000 bits); the capacity covers
// that, and the callers keep their inputs inside it.

constexpr int big_capacity = 1320;

struct big {
    u32 limb[big_capacity];
    int n = 0;  // limbs in use; the top one is nonzero

    void set(u64 v) {
        n = 0;
        while (v != 0) {
            limb[n++] = static_cast<u32>(v);
            v >>= 32;
        }
    }
    bool is_zero() const { return n == 0; }
    int bit_length() const { return n == 0 ? 0 : 32 * (n - 1) + static_cast<int>(std::bit_width(limb[n - 1])); }
    bool bit(int i) const { return i / 32 < n && ((limb[i / 32] >> (i % 32)) & 1) != 0; }
    bool any_below(int k) const {
        for (int i = 0; i < k / 32 && i < n; ++i)
            if (limb[i] != 0) return true;
        return k % 32 != 0 && k / 32 < n && (limb[k / 32] & ((u32{1} << (k % 32)) - 1)) != 0;
    }
    bool fits_u64() const { return n <= 2; }
    u64 low_u64() const {
        return (n > 0 ? limb[0] : 0) | (n > 1 ? static_cast<u64>(limb[1]) << 32 : 0);
    }
    void trim() {
        while (n > 0 && limb[n - 1] == 0) --n;
    }

    // this = this * f + add
    void mul_add(u32 f, u32 add = 0) {
        u64 carry = add;
        for (int i = 0; i < n; ++i) {
            const u64 t = static_cast<u64>(limb[i]) * f + carry;
            limb[i] = static_cast<u32>(t);
            carry = t >> 32;
        }
        if (carry != 0) limb[n++] = static_cast<u32>(carry);
    }
    void mul_pow5(int k) {
        static constexpr u32 pow5[14] = {1,      5,       25,       125,       625,        3125,       15625,
                                         78125,  390625,  1953125,  9765625,   48828125,   244140625,  1220703125};
        for (; k >= 13; k -= 13) mul_add(pow5[13]);
        if (k > 0) mul_add(pow5[k]);
    }
    void shift_left(int bits) {
        if (n == 0 || bits == 0) return;
        const int words = bits / 32, rest = bits % 32;
        if (rest != 0) {
            limb[n] = 0;
            for (int i = n; i > 0; --i) limb[i] = (limb[i] << rest) | (limb[i - 1] >> (32 - rest));
            limb[0] <<= rest;
            ++n;
        }
        if (words != 0) {
            std::memmove(limb + words, limb, sizeof(u32) * n);
            std::memset(limb, 0, sizeof(u32) * words);
            n += words;
        }
        trim();
    }
    // this >>= bits; true when a bit shifted out was set
    bool shift_right(int bits) {
        if (n == 0 || bits == 0) return false;
        const int words = bits / 32, rest = bits % 32;
        if (words >= n) {
            n = 0;
            return true;  // nonzero before the shift
        }
        bool lost = false;
        for (int i = 0; i < words; ++i) lost |= limb[i] != 0;
        if (rest != 0) lost |= (limb[words] & ((u32{1} << rest) - 1)) != 0;
        const int m = n - words;
        for (int i = 0; i < m; ++i) {
            u32 v = limb[i + words] >> rest;
            if (rest != 0 && i + words + 1 < n) v |= limb[i + words + 1] << (32 - rest);
            limb[i] = v;
        }
        n = m;
        trim();
        return lost;
    }
    // The value of the bits from position `from` up (fewer than 32 of them),
    // which are then cleared.
    u32 take_bits_from(int from) {
        const int word = from / 32, rest = from % 32;
        u64 v = 0;
        if (word < n) v = limb[word] >> rest;
        if (word + 1 < n) v |= static_cast<u64>(limb[word + 1]) << (32 - rest);
        if (word < n) {
            limb[word] &= rest == 0 ? 0 : (u32{1} << rest) - 1;
            if (n > word + 1) n = word + 1;
            trim();
        }
        return static_cast<u32>(v);
    }
    // this /= d; returns the remainder
    u32 div_small(u32 d) {
        u64 rem = 0;
        for (int i = n - 1; i >= 0; --i) {
            const u64 cur = (rem << 32) | limb[i];
            limb[i] = static_cast<u32>(cur / d);
            rem = cur % d;
        }
        trim();
        return static_cast<u32>(rem);
    }
    int compare(const big& o) const {
        if (n != o.n) return n < o.n ? -1 : 1;
        for (int i = n - 1; i >= 0; --i)
            if (limb[i] != o.limb[i]) return limb[i] < o.limb[i] ? -1 : 1;
        return 0;
    }
    void subtract(const big& o) {  // requires this >= o
        u64 borrow = 0;
        for (int i = 0; i < n; ++i) {
            const u64 sub = (i < o.n ? o.limb[i] : 0) + borrow;
            const u64 cur = limb[i];
            limb[i] = static_cast<u32>(cur - sub);
            borrow = cur < sub ? 1 : 0;
        }
        trim();
    }
};

// q = u / v and u = the remainder, scaled by a power of two (only whether it
// is zero counts). Long division by 32-bit digits (Knuth's algorithm D);
// v is normalised in place.
void divide(big& u, big& v, big& q) {
    q.set(0);
    if (u.compare(v) < 0) return;
    const int n = v.n;
    if (n == 1) {
        q = u;
        u.set(q.div_small(v.limb[0]));
        return;
    }
    const int s = std::countl_zero(v.limb[n - 1]);
    v.shift_left(s);
    u.shift_left(s);
    const int m = u.n - n;
    u.limb[u.n] = 0;  // the digit above the top one
    q.n = m + 1;
    const u64 base = u64{1} << 32;
    for (int j = m; j >= 0; --j) {
        // Estimate the digit from the top two of u and the top one of v; it
        // is then at most one too large.
        const u64 top = (static_cast<u64>(u.limb[j + n]) << 32) | u.limb[j + n - 1];
        u64 digit = top / v.limb[n - 1], rest = top % v.limb[n - 1];
        while (digit >= base || digit * v.limb[n - 2] > ((rest << 32) | u.limb[j + n - 2])) {
            --digit;
            rest += v.limb[n - 1];
            if (rest >= base) break;
        }
        long long borrow = 0;
        u64 carry = 0;
        for (int i = 0; i < n; ++i) {
            const u64 product = digit * v.limb[i] + carry;
            carry = product >> 32;
            const long long t = static_cast<long long>(u.limb[i + j]) - static_cast<long long>(product & 0xFFFFFFFF) + borrow;
            u.limb[i + j] = static_cast<u32>(t);
            borrow = t >> 32;
        }
        const long long t = static_cast<long long>(u.limb[j + n]) - static_cast<long long>(carry) + borrow;
        u.limb[j + n] = static_cast<u32>(t);
        if (t < 0) {  // one too large after all: add v back
            --digit;
            u64 sum_carry = 0;
            for (int i = 0; i < n; ++i) {
                const u64 sum = static_cast<u64>(u.limb[i + j]) + v.limb[i] + sum_carry;
                u.limb[i + j] = static_cast<u32>(sum);
                sum_carry = sum >> 32;
            }
            u.limb[j + n] += static_cast<u32>(sum_carry);
        }
        q.limb[j] = static_cast<u32>(digit);
    }
    q.trim();
    u.n = n;
    u.trim();
}

// Decimal digits of a big integer (no leading zeros; "" for zero).
std::string decimal_of(big& v) {
    if (v.fits_u64()) {
        u64 x = v.low_u64();
        std::string s;
        while (x != 0) {
            s.push_back(static_cast<char>('0' + x % 10));
            x /= 10;
        }
        std::reverse(s.begin(), s.end());
        return s;
    }
    std::string s;
    while (!v.is_zero()) {
        u32 chunk = v.div_small(1000000000);
        for (int k = 0; k < 9; ++k) {
            s.push_back(static_cast<char>('0' + chunk % 10));
            chunk /= 10;
        }
    }
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    std::reverse(s.begin(), s.end());
    return s;
}

// ---------------------------------------------------------------------------
// The binary formats: x87 extended (explicit integer bit) and IEEE double.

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
    u64 m = 0;
    int e2 = 0;
};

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
        p.kind = (mantissa << 1) == 0 ? value_kind::infinite : value_kind::nan;
        return p;
    }
    if (mantissa == 0) return p;
    p.kind = value_kind::finite;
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
            bits |= q & ((u64{1} << 52) - 1);
        } else {
            bits |= q;  // subnormal: lsb is the lowest
        }
    }
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// ---------------------------------------------------------------------------
// Decimal to binary: the value D * 10^E rounded once to the format.

constexpr int max_significant = 12000;  // more than any halfway point between two extended values has

struct decimal_number {
    bool negative = false;
    std::string digits;  // significant digits, no leading zeros; "" for zero
    long long exponent = 0;  // value = digits * 10^exponent
};

struct rounded_binary {
    bool negative;
    u64 q;
    int lsb;
    bool infinite;
};

// value = num / den * 2^b, rounded to nearest, ties to even.
rounded_binary round_quotient(bool negative, big& num, big& den, int b, const binary_format& f) {
    const int estimate = num.bit_length() - den.bit_length() + b;  // value in [2^(e-1), 2^(e+1))
    if (estimate - 1 > f.max_exponent) return {negative, 0, 0, true};
    int lsb = std::max(estimate - f.precision - 2, f.min_lsb - 1);
    const int shift = b - lsb;
    if (shift >= 0)
        num.shift_left(shift);
    else
        den.shift_left(-shift);
    big q;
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
    if (half && (sticky || (r & 1) != 0)) {
        ++r;
        if (f.precision == 64 ? r == 0 : r == u64{1} << f.precision) {
            r = u64{1} << (f.precision - 1);
            ++lsb;
        }
    }
    return {negative, r, lsb, false};
}

rounded_binary round_decimal(const decimal_number& d, const binary_format& f) {
    const long long magnitude = static_cast<long long>(d.digits.size()) + d.exponent;  // value < 10^magnitude
    if (magnitude > 4934 + 1 && f.precision == 64) return {d.negative, 0, 0, true};
    if (magnitude > 309 + 1 && f.precision == 53) return {d.negative, 0, 0, true};
    if (magnitude < -4952) return {d.negative, 0, 0, false};  // below half the smallest subnormal
    big num, den;
    num.set(0);
    for (std::size_t i = 0; i < d.digits.size();) {
        u32 chunk = 0, scale = 1;
        for (int k = 0; k < 9 && i < d.digits.size(); ++k, ++i) {
            chunk = chunk * 10 + static_cast<u32>(d.digits[i] - '0');
            scale *= 10;
        }
        num.mul_add(scale, chunk);
    }
    den.set(1);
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

long double to_extended(const decimal_number& d) {
    if (d.digits.empty()) return d.negative ? -0.0L : 0.0L;
    if (d.digits.size() <= 19 && d.exponent > -exact_powers && d.exponent < exact_powers) {
        // One exact operand and one rounding: the x87 rounds it correctly.
        u64 v = 0;
        for (char c : d.digits) v = v * 10 + static_cast<u64>(c - '0');
        long double x = static_cast<long double>(v);
        x = d.exponent >= 0 ? x * powers_of_ten.p[d.exponent] : x / powers_of_ten.p[-d.exponent];
        return d.negative ? -x : x;
    }
    const rounded_binary r = round_decimal(d, extended_format);
    if (r.infinite) return make_extended(r.negative, u64{1} << 63, extended_format.max_exponent + 1 - 63);
    return make_extended(r.negative, r.q, r.lsb);
}

double to_double(const decimal_number& d) {
    if (d.digits.empty()) return d.negative ? -0.0 : 0.0;
    const rounded_binary r = round_decimal(d, double_format);
    if (r.infinite) return make_double(r.negative, u64{1} << 52, double_format.max_exponent + 1 - 52);
    return make_double(r.negative, r.q, r.lsb);
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit_char(char c) { return c >= '0' && c <= '9'; }

// The grammar of parse_decimal. Digits past max_significant only tell
// whether the number goes on beyond them.
decimal_number scan_decimal(const char* text) {
    decimal_number d;
    if (text == nullptr) return d;
    const char* p = text;
    while (is_space(*p)) ++p;
    if (*p == '+' || *p == '-') d.negative = *p++ == '-';
    long long point_shift = 0;  // digits after the point, counted negative
    bool any = false, dropped_nonzero = false;
    auto take = [&](char c, bool fraction) {
        any = true;
        if (fraction) --point_shift;
        if (d.digits.empty() && c == '0') return;
        if (static_cast<int>(d.digits.size()) < max_significant) {
            d.digits.push_back(c);
        } else {
            ++point_shift;  // the digit's place is kept, its value is not
            dropped_nonzero |= c != '0';
        }
    };
    for (; is_digit_char(*p); ++p) take(*p, false);
    if (*p == '.') {
        ++p;
        for (; is_digit_char(*p); ++p) take(*p, true);
    }
    if (!any) return decimal_number{};
    long long exponent = 0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool negative_exponent = false;
        if (*q == '+' || *q == '-') negative_exponent = *q++ == '-';
        if (is_digit_char(*q)) {
            for (; is_digit_char(*q); ++q)
                if (exponent < 1000000) exponent = exponent * 10 + (*q - '0');
            if (negative_exponent) exponent = -exponent;
        }
    }
    if (d.digits.empty()) return d;  // a zero, with its sign
    if (dropped_nonzero) {
        // A trailing 1 below every kept digit stands for the rest: it puts
        // the value on the right side of every halfway point.
        d.digits.push_back('1');
        --point_shift;
    }
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        ++point_shift;
    }
    d.exponent = std::clamp(point_shift + exponent, -100000LL, 100000LL);
    return d;
}

// ---------------------------------------------------------------------------
// Binary to decimal: the exact value rounded at a decimal place.

// How the digits past the last place asked count: rounding to nearest with
// ties to even, or not at all.
enum class tie_rule { to_even, truncate };

struct fixed_digits {
    bool negative = false;
    value_kind kind = value_kind::zero;
    std::string whole{"0"};  // integer digits, at least one
    std::string fraction;    // the first decimals that the exact value has
    long long zeros = 0;     // then this many zeros up to the decimals asked
};

// |x| rounded to `decimals` >= 0 places.
fixed_digits render_digits(long double x, long long decimals, tie_rule tie) {
    const binary_parts p = decompose(x);
    fixed_digits r;
    r.negative = p.negative;
    r.kind = p.kind;
    if (p.kind != value_kind::finite) {
        r.zeros = decimals;
        return r;
    }
    big whole, fraction;
    int s = 0;  // the fraction is `fraction` / 2^s
    if (p.e2 >= 0) {
        whole.set(p.m);
        whole.shift_left(p.e2);
        fraction.set(0);
    } else {
        s = -p.e2;
        whole.set(s < 64 ? p.m >> s : 0);
        fraction.set(s < 64 ? p.m & ((u64{1} << s) - 1) : p.m);
    }
    if (!whole.is_zero()) r.whole = decimal_of(whole);
    // The exact fraction has s digits; past them every digit is 0.
    const long long wanted = decimals;
    const int exact = static_cast<int>(std::min<long long>(wanted, s));
    r.fraction.reserve(static_cast<std::size_t>(exact));
    while (static_cast<int>(r.fraction.size()) < exact && !fraction.is_zero()) {
        const int k = std::min(9, exact - static_cast<int>(r.fraction.size()));
        u32 scale = 1;
        for (int i = 0; i < k; ++i) scale *= 10;
        fraction.mul_add(scale);
        u32 chunk = fraction.take_bits_from(s);
        char buf[9];
        for (int i = k - 1; i >= 0; --i) {
            buf[i] = static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
        r.fraction.append(buf, static_cast<std::size_t>(k));
    }
    r.zeros = wanted - static_cast<long long>(r.fraction.size());
    // What is left of the fraction, against a half unit of the last place.
    if (!fraction.is_zero() && s > 0) {
        bool up;
        if (!fraction.bit(s - 1)) {
            up = false;
        } else if (tie == tie_rule::truncate) {
            up = false;
        } else {
            const bool exactly_half = !fraction.any_below(s - 1);
            const char last = r.fraction.empty() ? r.whole.back() : r.fraction.back();
            up = !exactly_half || ((last - '0') & 1) != 0;
        }
        if (up) {
            // The fraction digits cover every decimal asked, so zeros is 0 here.
            std::string* parts[2] = {&r.fraction, &r.whole};
            bool carry = true;
            for (std::string* part : parts) {
                for (auto it = part->rbegin(); carry && it != part->rend(); ++it) {
                    if (*it == '9') {
                        *it = '0';
                    } else {
                        ++*it;
                        carry = false;
                    }
                }
            }
            if (carry) r.whole = '1' + r.whole;
        }
    }
    return r;
}

// Writes into a buffer of `size` bytes, cutting what does not fit; counts
// everything, written or not.
struct bounded_writer {
    char* out;
    std::size_t size;
    std::size_t used = 0;   // characters written
    long long length = 0;   // characters of the whole text

    void put(char c, long long count = 1) {
        length += count;
        while (count-- > 0 && used + 1 < size) out[used++] = c;
    }
    void put(const std::string& s) {
        length += static_cast<long long>(s.size());
        const std::size_t room = size > used + 1 ? size - used - 1 : 0;
        const std::size_t k = std::min(room, s.size());
        std::memcpy(out + used, s.data(), k);
        used += k;
    }
    int finish() {
        if (size > 0) out[used] = '\0';
        return static_cast<int>(used);
    }
};

// The printf rendering: its length, and the text when a writer is given.
long long fixed_text(long double value, int width, int decimals, bounded_writer* w) {
    if (width < 0) width = 0;
    if (decimals < 0) decimals = 0;
    const fixed_digits d = render_digits(value, decimals, tie_rule::to_even);
    std::string body;
    if (d.kind == value_kind::nan) body = "nan";
    else if (d.kind == value_kind::infinite) body = d.negative ? "-inf" : "inf";
    long long length;
    bool minus = false;
    if (!body.empty()) {
        length = static_cast<long long>(body.size());
    } else {
        // A minus sign for values below zero: a negative zero shows none.
        minus = d.negative && d.kind == value_kind::finite;
        length = (minus ? 1 : 0) + static_cast<long long>(d.whole.size()) + (decimals > 0 ? 1 + decimals : 0);
    }
    const long long padding = width > length ? width - length : 0;
    if (w != nullptr) {
        w->put(' ', padding);
        if (!body.empty()) {
            w->put(body);
        } else {
            if (minus) w->put('-');
            w->put(d.whole);
            if (decimals > 0) {
                w->put('.');
                w->put(d.fraction);
                w->put('0', d.zeros);
            }
        }
    }
    return length + padding;
}

char fixed_buffer[format_fixed_size];

// A setting read as a leading integer (white space, a sign, digits), not
// below 0 and not beyond `limit`.
int setting_count_value(int entry, int limit) {
    const char* p = setting_value(entry);
    while (is_space(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    long long v = 0;
    for (; is_digit_char(*p); ++p) v = std::min<long long>(v * 10 + (*p - '0'), limit);
    return negative ? 0 : static_cast<int>(v);
}

}  // namespace

int print_fixed(char* out, std::size_t out_size, long double value, int width, int decimals) {
    bounded_writer w{out, out_size};
    fixed_text(value, width, decimals, &w);
    return w.finish();
}

const char* format_fixed(long double value, int width, int decimals) {
    if (decimals < -1) decimals = -1;
    if (width < 0) width = 0;
    bounded_writer w{fixed_buffer, sizeof fixed_buffer};
    const long long length = fixed_text(value, width, decimals, &w);
    if (decimals > 0 && length > width) {
        w = bounded_writer{fixed_buffer, sizeof fixed_buffer};
        w.put('0');
        w.put('.');
        w.put('0', decimals);
    }
    w.finish();
    return fixed_buffer;
}

int format_by_settings(long double value, char* out, std::size_t out_size) {
    // Values beyond the buffer could only pad or add zeros past its end.
    const int width = setting_count_value(SET_NUMLEN, format_fixed_size);
    const int decimals = setting_count_value(SET_DECIMAL, format_fixed_size);
    return print_fixed(out, out_size, value, width, decimals);
}

int format_by_settings(long double value, char* out) {
    return format_by_settings(value, out, format_fixed_size);
}

int decimals_setting() { return setting_count_value(SET_DECIMAL, 1 << 30); }

long double parse_decimal(const char* text) { return to_extended(scan_decimal(text)); }

double parse_decimal_double(const char* text) { return to_double(scan_decimal(text)); }

long double round_decimals(long double value, int d) {
    const binary_parts p = decompose(value);
    if (p.kind != value_kind::finite) return value;
    decimal_number rounded;
    rounded.negative = p.negative;
    if (d >= 0) {
        if (p.e2 >= -d) return value;  // it has no more decimals than asked
        const fixed_digits f = render_digits(value, d, tie_rule::to_even);
        rounded.digits = f.whole + f.fraction;
        rounded.exponent = -static_cast<long long>(f.fraction.size());
    } else {
        const int n = -static_cast<long long>(d) > 5000 ? 5000 : -d;  // 10^5000 exceeds every value
        // Halves away from zero: up when the first digit dropped is 5 or more.
        const fixed_digits f = render_digits(value, 0, tie_rule::truncate);
        const std::size_t length = f.whole.size(), dropped = static_cast<std::size_t>(n);
        if (length < dropped) return 0.0L;  // below half a unit
        std::string kept = f.whole.substr(0, length - dropped);
        rounded.exponent = n;
        if (f.whole[length - dropped] >= '5') {
            auto it = kept.rbegin();
            for (; it != kept.rend() && *it == '9'; ++it) *it = '0';
            if (it != kept.rend()) {
                ++*it;
            } else {  // all nines, or nothing kept: the next power of ten
                rounded.exponent += static_cast<long long>(kept.size());
                kept.assign(1, '1');
            }
        }
        rounded.digits = kept;
    }
    const std::size_t first = rounded.digits.find_first_not_of('0');
    if (first == std::string::npos) return 0.0L;  // rounded away to zero
    rounded.digits.erase(0, first);
    while (rounded.digits.back() == '0') {
        rounded.digits.pop_back();
        ++rounded.exponent;
    }
    return to_extended(rounded);
}

double add_doubles(double a, double b) {
    // The extended sum and its exact error (two-sum): the error only decides
    // a sum that lies exactly halfway between two doubles.
    const long double x = a, y = b;
    const long double s = x + y;
    const long double t = s - x;
    const long double error = (x - (s - t)) + (y - t);
    const binary_parts p = decompose(s);
    if (p.kind != value_kind::finite) return static_cast<double>(s);
    // s = m * 2^e2 with m odd. The lowest bit a double keeps at its size:
    const int top = p.e2 + static_cast<int>(std::bit_width(p.m)) - 1;
    const int lowest = std::max(top - 52, double_format.min_lsb);
    u64 q = p.m;
    int lsb = p.e2;
    if (lsb < lowest) {
        const int drop = lowest - lsb;
        const bool half = drop - 1 < 64 && ((q >> (drop - 1)) & 1) != 0;
        q = drop >= 64 ? 0 : q >> drop;
        lsb = lowest;
        bool up = half;
        if (half && drop == 1) {
            // s itself is the halfway point (m is odd, so only then).
            const bool above = p.negative ? error < 0 : error > 0;
            const bool below = p.negative ? error > 0 : error < 0;
            up = above || (!below && (q & 1) != 0);
        }
        if (up) ++q;
    }
    return make_double(p.negative, q, lsb);
}

}  // namespace velkor
