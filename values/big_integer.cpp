/*
 * Divides multi-limb integers and writes them in decimal, working in place on the operands. divide
 * puts the quotient in q and turns u into a remainder fit only for a zero test; decimal_of
 * collects digits from the low end and reverses them. The divisor must be nonzero, and u needs a
 * spare limb above its top.
 */
#include "values/big_integer.h"

#include <algorithm>

namespace velkor::detail::number_text {

void divide(big_integer& u, big_integer& v, big_integer& q) {
    q.set(0);
    if (u.compare(v) < 0) return;
    const int n = v.n;
    if (n == 1) {
        q = u;
        u.set(q.div_small(v.limb[0]));
        return;
    }
    // Setting the top bit of v keeps the digit estimates close. Shifting u equally leaves q
    // unchanged but multiplies the remainder by 2^s.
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
            // Past this point rest << 32 would no longer fit in 64 bits.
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
            // The failed subtraction left 0xFFFFFFFF in the top limb, and this carry wraps it to
            // 0.
            u.limb[j + n] += static_cast<u32>(sum_carry);
        }
        q.limb[j] = static_cast<u32>(digit);
    }
    q.trim();
    u.n = n;
    u.trim();
}

std::string decimal_of(big_integer& v) {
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
        // Each chunk yields nine digits so that inner zeros survive: 2^64 gives 709551616,
        // 446744073 and 18, and the seven zeros padding 18 are stripped afterwards.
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

}  // namespace velkor::detail::number_text
