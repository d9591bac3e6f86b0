// A fixed-capacity unsigned integer for the exact number text conversions,
// little-endian 32-bit limbs. The largest numbers met are a decimal text of
// up to max_significant digits (binary_float.h) over a power of five that
// brings it into range (about 40 000 bits); the capacity covers that, and
// the callers keep their inputs inside it. No operation allocates.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace velkor::detail::number_text {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

constexpr int big_capacity = 1320;

struct big_integer {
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
    int compare(const big_integer& o) const {
        if (n != o.n) return n < o.n ? -1 : 1;
        for (int i = n - 1; i >= 0; --i)
            if (limb[i] != o.limb[i]) return limb[i] < o.limb[i] ? -1 : 1;
        return 0;
    }
};

// q = u / v and u = the remainder, scaled by a power of two (only whether it
// is zero counts). Long division by 32-bit digits (Knuth's algorithm D);
// v is normalised in place.
void divide(big_integer& u, big_integer& v, big_integer& q);

// Decimal digits of a big integer (no leading zeros; "" for zero); v is
// used up.
std::string decimal_of(big_integer& v);

}  // namespace velkor::detail::number_text
