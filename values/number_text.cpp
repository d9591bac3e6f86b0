#include "values/number_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "text/settings.h"
#include "values/binary_float.h"
#include "values/decimal_renderer.h"
#include "values/decimal_scanner.h"

// The conversions are built of four units: a big integer
// (values/big_integer.h), the binary formats with the rounding of a decimal
// number to them (values/binary_float.h), the reading of decimal texts
// (values/decimal_scanner.h) and the exact rendering (values/decimal_renderer.h).
namespace velkor {

using namespace detail::number_text;

namespace {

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
    std::uint64_t q = p.m;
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
