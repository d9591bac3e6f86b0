#include "values/decimal_scanner.h"

#include <algorithm>

namespace velkor::detail::number_text {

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

}  // namespace velkor::detail::number_text
