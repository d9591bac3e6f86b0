#include "values/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "text/settings.h"

namespace velkor {
namespace {

TEST(FormatFixed, RoundsTheExactValueTiesToEven) {
    struct { long double value; int width, decimals; const char* text; } cases[] = {
        {12.5L, 18, 5, "          12.50000"},
        {-1.5L, 6, 2, " -1.50"},
        {0.125L, 6, 2, "  0.12"},
        {0.375L, 6, 2, "  0.38"},
        {2.5L, 3, 0, "  2"},
        {3.5L, 3, 0, "  4"},
        {3.7L, 5, 0, "    4"},
        {3.7L, 5, -1, "    4"},
        {0.1L, 27, 25, "0.1000000000000000000013553"},  // the binary value, digit for digit
        {1.005L, 4, 2, "1.00"},                         // 1.005 is stored a little below
        {9.995L, 5, 2, " 9.99"},
        {9.9951L, 5, 2, "10.00"},                       // the carry widens the text, still fits
        {99.9951L, 5, 2, "0.00"},                       // the carry makes it too wide
        {-0.001L, 6, 2, " -0.00"},                      // negative, however small
        {-0.0L, 6, 2, "  0.00"},                        // negative zero is no negative value
        {123456.5L, 6, 2, "0.00"},
        {123456.5L, 9, 2, "123456.50"},
        {1234567.0L, 3, 0, "1234567"},                  // no decimals: never replaced
        {-42.0L, -5, 0, "-42"},                         // a negative width pads nothing
        {1.5L, -5, 1, "0.0"},                           // ... and no text with decimals fits it
        {2.5L, 4, -7, "   2"},                          // decimals below -1 count as -1
        {1e20L, 0, 0, "100000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(format_fixed(c.value, c.width, c.decimals), c.text)
            << static_cast<double>(c.value) << " " << c.width << " " << c.decimals;
}

TEST(FormatFixed, NonFiniteValues) {
    const long double inf = std::numeric_limits<long double>::infinity();
    EXPECT_STREQ(format_fixed(inf, 6, 2), "   inf");
    EXPECT_STREQ(format_fixed(-inf, 2, 0), "-inf");
    EXPECT_STREQ(format_fixed(std::numeric_limits<long double>::quiet_NaN(), 5, 1), "  nan");
}

TEST(FormatFixed, ExtremesStayInsideTheBuffer) {
    // The largest value has 4933 integer digits: they all fit.
    const std::string largest = format_fixed(LDBL_MAX, 0, 0);
    EXPECT_EQ(largest.size(), 4933u);
    EXPECT_EQ(largest.substr(0, 12), "118973149535");
    // Huge fields and decimal counts are cut to the buffer, never past it.
    EXPECT_EQ(std::strlen(format_fixed(1.5L, 1 << 30, 0)), size_t{format_fixed_size - 1});
    const std::string many = format_fixed(1.5L, 1, 1 << 30);
    EXPECT_EQ(many.size(), size_t{format_fixed_size - 1});
    EXPECT_EQ(many.substr(0, 6), "0.0000");  // wider than the field: the zero text
    const std::string tiny = format_fixed(LDBL_TRUE_MIN, 4962, 4960);
    EXPECT_EQ(tiny.substr(tiny.size() - 12), "003645199532");
    EXPECT_EQ(tiny.size(), 4962u);
    // The result buffer is the function's own and the next call overwrites it.
    const char* first = format_fixed(1, 3, 0);
    EXPECT_EQ(first, format_fixed(2, 3, 0));
    EXPECT_STREQ(first, "  2");
}

TEST(PrintFixed, CutsToTheCallersBuffer) {
    char out[8];
    EXPECT_EQ(print_fixed(out, sizeof out, 123456.789L, 12, 3), 7);
    EXPECT_STREQ(out, "  12345");
    EXPECT_EQ(print_fixed(out, sizeof out, 2.5L, 0, -3), 1);  // decimals below 0: none
    EXPECT_STREQ(out, "2");
}

TEST(FormatBySettings, FollowsNumlenAndDecimal) {
    char out[format_fixed_size];
    EXPECT_EQ(format_by_settings(3.25L, out), 19);
    EXPECT_STREQ(out, "             3.2500");
    setting_by_index(SET_NUMLEN, "8");
    setting_by_index(SET_DECIMAL, "1");
    EXPECT_EQ(format_by_settings(-2.25L, out), 8);
    EXPECT_STREQ(out, "    -2.2");
    // Too wide for the field: printed whole, nothing replaced.
    EXPECT_EQ(format_by_settings(123456789.0L, out), 11);
    // Settings that are no numbers read as their leading integer or 0.
    setting_by_index(SET_NUMLEN, "abc");
    setting_by_index(SET_DECIMAL, "-3");
    EXPECT_EQ(format_by_settings(7.5L, out), 1);
    EXPECT_STREQ(out, "8");
    setting_by_index(SET_NUMLEN, "999999999999");
    setting_by_index(SET_DECIMAL, "2");
    char small[10];
    EXPECT_EQ(format_by_settings(1.0L, small, sizeof small), 9);
    EXPECT_STREQ(small, "         ");
    reset_settings();
}

TEST(ParseDecimal, ReadsTheLongestNumberPrefix) {
    struct { const char* text; long double value; } cases[] = {
        {"  -12.5e1xyz", -125.0L},
        {"abc", 0.0L},
        {"1,5", 1.0L},
        {"\t+.5", 0.5L},
        {"5.", 5.0L},
        {".", 0.0L},
        {"-", 0.0L},
        {"1e", 1.0L},
        {"1e+", 1.0L},
        {"2E-3x", 0.002L},
        {"0x10", 0.0L},          // no hexadecimal
        {"inf", 0.0L},           // nor infinities
        {"1e5000", std::numeric_limits<long double>::infinity()},
        {"-1e99999999999999", -std::numeric_limits<long double>::infinity()},
        {"1e-5000", 0.0L},
        {"0.1000", 0.1L},
        {"3.6451995318824746025e-4951", LDBL_TRUE_MIN},
        {"1.18973149535723176502e4932", LDBL_MAX},
        {"1.18973149535723176509e4932", std::numeric_limits<long double>::infinity()},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_decimal(c.text), c.value) << c.text;
    EXPECT_TRUE(std::signbit(parse_decimal("-0.000")));
    EXPECT_EQ(parse_decimal(nullptr), 0.0L);
}

TEST(ParseDecimal, HalfwayTextsRoundToEvenEvenWhenVeryLong) {
    // 1 + 2^-64 lies halfway between 1 and the next extended value: it rounds
    // to 1; one more digit far behind it, and it rounds up.
    const std::string half = "1.0000000000000000000542101086242752217003726400434970855712890625";
    EXPECT_EQ(parse_decimal(half.c_str()), 1.0L);
    const long double up = parse_decimal((half + std::string(20000, '0') + "1").c_str());
    EXPECT_EQ(up, 1.0L + LDBL_EPSILON);
    // A million digits are read, not stored.
    std::string many(1000000, '9');
    EXPECT_EQ(parse_decimal(("0." + many).c_str()), 1.0L);
    EXPECT_EQ(parse_decimal((many + "e-1000000").c_str()), 1.0L);
}

TEST(ParseDecimal, DoublePrecisionRoundsOnce) {
    EXPECT_EQ(parse_decimal_double("0.1"), 0.1);
    EXPECT_EQ(parse_decimal_double("1.7976931348623157e308"), DBL_MAX);
    EXPECT_EQ(parse_decimal_double("4.9406564584124654e-324"), std::numeric_limits<double>::denorm_min());
    // Halfway between two doubles, a hair above: the extended value nearest
    // to it would be the halfway point itself and round down to even.
    EXPECT_EQ(parse_decimal_double("9007199254740993.0000000001"), 9007199254740994.0);
    EXPECT_EQ(parse_decimal_double("9007199254740993"), 9007199254740992.0);
}

TEST(RoundDecimals, TiesToEvenAndHalvesAwayForTens) {
    struct { long double value; int d; long double rounded; } cases[] = {
        {2.5L, 0, 2.0L}, {3.5L, 0, 4.0L}, {-2.5L, 0, -2.0L},
        {0.125L, 2, 0.12L}, {0.375L, 2, 0.38L},
        {1.0L / 3, 4, 0.3333L}, {2.0L / 3, 4, 0.6667L},
        {1234.0L, -2, 1200.0L}, {1250.0L, -2, 1300.0L}, {-1250.0L, -2, -1300.0L}, {-1234.0L, -2, -1200.0L},
        {1249.5L, -2, 1200.0L},                       // the fraction does not tip a half
        {99999.0L, -9, 0.0L}, {5e9L, -10, 1e10L}, {4.9e9L, -10, 0.0L},
        {1e30L, -29, 1e30L}, {1.5e30L, -30, 2e30L},   // beyond the 32-bit range
        {123.0L, -2147483647 - 1, 0.0L},
        {-0.001L, 2, 0.0L},
    };
    for (const auto& c : cases)
        EXPECT_EQ(round_decimals(c.value, c.d), c.rounded) << static_cast<double>(c.value) << " " << c.d;
    // Values that need no rounding come back as they are, however large.
    const long double big = 4611686018427387904.0L;
    EXPECT_EQ(round_decimals(big, 4), big);
    EXPECT_EQ(round_decimals(LDBL_MAX, 4), LDBL_MAX);
    EXPECT_EQ(round_decimals(LDBL_TRUE_MIN, 3), 0.0L);
    EXPECT_TRUE(std::signbit(round_decimals(-0.0L, 2)));
    EXPECT_TRUE(std::isnan(round_decimals(std::numeric_limits<long double>::quiet_NaN(), 2)));
}

TEST(AddDoubles, RoundsTheExactSumOnce) {
    // 1 + 2^-53 + 2^-105: the extended sum is the halfway point 1 + 2^-53,
    // the error beyond it decides upwards.
    const double a = 1.0 + 0x1p-52, b = -0x1p-53 + 0x1p-105;
    EXPECT_EQ(add_doubles(1.0, 0x1p-53 + 0x1p-105), 1.0 + 0x1p-52);
    EXPECT_EQ(add_doubles(1.0, 0x1p-53), 1.0);  // a true tie: to even
    EXPECT_EQ(add_doubles(a, b), a);
    EXPECT_EQ(add_doubles(0.1, 0.2), 0.30000000000000004);
    EXPECT_EQ(add_doubles(DBL_MAX, DBL_MAX), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace velkor
