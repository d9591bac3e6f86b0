// Decimal numbers read from any text, and every value rendered, rounded and
// read back: the text of a value with enough decimals reads as the value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "format/str.h"
#include "values/number.h"
#include "values/number_text.h"

using namespace velkor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Two leading bytes choose a width and a decimal count, the rest is text.
    const int width = size > 0 ? static_cast<std::int8_t>(data[0]) : 0;
    const int decimals = size > 1 ? static_cast<std::int8_t>(data[1]) : 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const long double x = parse_decimal(text.c_str());
    parse_decimal_double(text.c_str());
    const std::string rendered = format_fixed(x, width, decimals);
    if (rendered.size() >= static_cast<std::size_t>(format_fixed_size)) __builtin_trap();
    const long double rounded = round_decimals(x, decimals);
    if (std::isfinite(x) && decimals >= 0) {
        // Rounding agrees with the rendering, digit for digit.
        if (parse_decimal(format_fixed(x, 0, -1)) != round_decimals(x, 0)) __builtin_trap();
        char exact[format_fixed_size];
        print_fixed(exact, sizeof exact, x, 0, decimals);
        if (std::fabs(x) < 1e300L && rounded != 0 && parse_decimal(exact) != rounded) __builtin_trap();
    }
    Number n(text.c_str());
    n /= x;
    n += static_cast<double>(x);
    Str s(text.c_str());
    s += 1;
    s = text.c_str();
    s += 1.5;
    s = text.c_str();
    s -= 2.5L;
    return 0;
}
