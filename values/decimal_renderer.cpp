/*
 * Turns an extended number into decimal text with exact integer arithmetic: the value is split
 * into an integer part and a binary fraction, both held as big integers. render_digits draws
 * decimal digits from the fraction and rounds on what is left of it. fixed_text lays those digits
 * out with sign, point and padding, and returns the full length whether or not a writer is given.
 */
#include "values/decimal_renderer.h"

#include <algorithm>

#include "values/big_integer.h"

namespace velkor::detail::number_text {

fixed_digits render_digits(long double x, long long decimals, tie_rule tie) {
    const binary_parts p = decompose(x);
    fixed_digits r;
    r.negative = p.negative;
    r.kind = p.kind;
    if (p.kind != value_kind::finite) {
        r.zeros = decimals;
        return r;
    }
    big_integer whole, fraction;
    int s = 0;  // the fraction is `fraction` / 2^s
    if (p.e2 >= 0) {
        whole.set(p.m);
        whole.shift_left(p.e2);
        fraction.set(0);
    } else {
        s = -p.e2;
        // Shifting a 64-bit value by 64 or more is undefined; from s = 64 on, all of m lies below
        // the point anyway.
        whole.set(s < 64 ? p.m >> s : 0);
        fraction.set(s < 64 ? p.m & ((u64{1} << s) - 1) : p.m);
    }
    if (!whole.is_zero()) r.whole = decimal_of(whole);
    // The exact fraction has s digits; past them every digit is 0.
    const long long wanted = decimals;
    // Each factor 10 cancels one 2 of the denominator 2^s, so s digits use the fraction up.
    const int exact = static_cast<int>(std::min<long long>(wanted, s));
    r.fraction.reserve(static_cast<std::size_t>(exact));
    while (static_cast<int>(r.fraction.size()) < exact && !fraction.is_zero()) {
        const int k = std::min(9, exact - static_cast<int>(r.fraction.size()));
        u32 scale = 1;
        for (int i = 0; i < k; ++i) scale *= 10;
        // Lifts the next k digits above bit s, where they are taken off. 0.375 is 3 / 2^3: for two
        // decimals 300 / 8 gives the chunk 37 and leaves 4.
        fraction.mul_add(scale);
        u32 chunk = fraction.take_bits_from(s);
        char buf[9];
        // Filled from the back so that leading zeros survive: 5 with k = 3 becomes 005.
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
            // A leftover of 4 / 8 is exactly half, so the last digit decides: 0.375 goes from 37
            // to 0.38, 0.125 stays at 0.12.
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
            // Every digit was a 9: 9.96 to one decimal turns 9.9 into 0.0, then 10.0.
            if (carry) r.whole = '1' + r.whole;
        }
    }
    return r;
}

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
        // The sign is that of the unrounded value, so -0.001 to two decimals gives -0.00, length
        // 5.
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

}  // namespace velkor::detail::number_text
