// Our exact number text conversions side by side with glibc's snprintf
// ("%*.*Lf") and strtold, which are exact too, on the texts the library
// meets: amounts with a few decimals, the Number cut, quotient rounding, and
// values at the ends of the extended range.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "values/number.h"
#include "values/number_text.h"

using namespace velkor;

namespace {

// Passes the call number to f, which the callers use as an index, so calls must not exceed the
// length of the vector that f reads. The loop's own overhead is included in the figure, equally
// for both sides.
template <class F>
double nanoseconds_per_call(int calls, F f) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f(i);
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    return took.count() / calls;
}

// Volatile targets for the results, so that no conversion is optimized away.
volatile long double sink_value;
volatile char sink_char;

// The ratio is our time over the peer's, so below 1 means ours is faster: 50 ns against 100 ns
// prints 0.50x.
void row(const char* what, double ours, double peer) {
    std::printf("%-36s %10.1f ns %10.1f ns %8.2fx\n", what, ours, peer, ours / peer);
}

}  // namespace

int main() {
    // The fixed seed gives every run the same values.
    std::mt19937_64 rng(7);
    constexpr int n = 200000;
    std::vector<long double> amounts(n);
    // The remainder is made signed before the subtraction, so amounts run from -10000000.00 to
    // 9999999.99. A remainder of 1000012345 gives 123.45.
    for (auto& a : amounts) a = static_cast<long double>(static_cast<long long>(rng() % 2000000000) - 1000000000) / 100;
    std::vector<long double> extremes(n / 100);
    for (auto& e : extremes) {
        unsigned char bytes[sizeof(long double)] = {};
        // The x87 extended format stores the leading 1 of the mantissa explicitly, so the top bit
        // must be set for a valid normal number.
        const std::uint64_t m = rng() | (std::uint64_t{1} << 63);
        // Gives 1 to 32765, which leaves the sign bit clear and avoids exponent 0 (zero and
        // denormals) and 32767 (infinity and NaN).
        const std::uint16_t se = static_cast<std::uint16_t>(1 + rng() % 32765);
        // In memory the eight mantissa bytes come first, then the two with sign and exponent; the
        // rest is padding, already zeroed.
        std::memcpy(bytes, &m, 8);
        std::memcpy(bytes + 8, &se, 2);
        std::memcpy(&e, bytes, sizeof e);
    }
    std::vector<std::string> texts;
    for (long double a : amounts) {
        char t[64];
        std::snprintf(t, sizeof t, "%.2Lf", a);
        texts.emplace_back(t);
    }
    char out[format_fixed_size];

    std::printf("%-36s %13s %13s %9s\n", "operation", "velkor", "glibc", "ratio");
    row("format amount, 18 wide, 5 decimals",
        nanoseconds_per_call(n, [&](int i) { sink_char = format_fixed(amounts[i], 18, 5)[0]; }),
        nanoseconds_per_call(n, [&](int i) { std::snprintf(out, sizeof out, "%18.5Lf", amounts[i]); sink_char = out[0]; }));
    row("parse amount text",
        nanoseconds_per_call(n, [&](int i) { sink_value = parse_decimal(texts[i].c_str()); }),
        nanoseconds_per_call(n, [&](int i) { sink_value = std::strtold(texts[i].c_str(), nullptr); }));
    row("Number cut of a double (D = 4)",
        nanoseconds_per_call(n, [&](int i) { Number x; x = static_cast<double>(amounts[i]) / 7; sink_value = x.value(); }),
        nanoseconds_per_call(n, [&](int i) {
            // The division is done in double and only then widened, so both sides start from the
            // same value. The peer gets its cut by printing four decimals and reading them back.
            std::snprintf(out, sizeof out, "%18.4Lf", static_cast<long double>(static_cast<double>(amounts[i]) / 7));
            sink_value = std::strtold(out, nullptr);
        }));
    row("round_decimals(x / 3, 4)",
        nanoseconds_per_call(n, [&](int i) { sink_value = round_decimals(amounts[i] / 3, 4); }),
        nanoseconds_per_call(n, [&](int i) {
            std::snprintf(out, sizeof out, "%.4Lf", amounts[i] / 3);
            sink_value = std::strtold(out, nullptr);
        }));
    // There are only 2000 extremes, a hundredth of the amounts, since one of them can print as
    // more than 4900 digits.
    const int m = static_cast<int>(extremes.size());
    row("format any extended value, 0 decimals",
        nanoseconds_per_call(m, [&](int i) { sink_char = format_fixed(extremes[i], 0, 0)[0]; }),
        nanoseconds_per_call(m, [&](int i) { std::snprintf(out, sizeof out, "%.0Lf", extremes[i]); sink_char = out[0]; }));
    std::vector<std::string> long_texts;
    for (long double e : extremes) {
        // One digit before the point and 30 after it make the 31 digits, and the exponent form
        // keeps even the largest values short.
        std::snprintf(out, sizeof out, "%.30Le", e);
        long_texts.emplace_back(out);
    }
    row("parse any extended value, 31 digits",
        nanoseconds_per_call(m, [&](int i) { sink_value = parse_decimal(long_texts[i].c_str()); }),
        nanoseconds_per_call(m, [&](int i) { sink_value = std::strtold(long_texts[i].c_str(), nullptr); }));
    return 0;
}
