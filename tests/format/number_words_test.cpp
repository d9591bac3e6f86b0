/*
 * Checks, by tables of exact results, how numbers become text: Hungarian words for a cheque,
 * fields of fixed width, comma and point variants, and the small numeric tests. Some of the
 * functions rewrite the text they are given or answer with a shared buffer, so the tests pass
 * writable copies and take care when a result is read. The decimal separator is a global setting,
 * which the one test that changes it puts back.
 */
#include "format/number_words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "platform/codepage.h"
#include "platform/w1250.h"
#include "text/settings.h"
#include "values/number.h"

namespace velkor {
namespace {

// Takes its argument by value because amount_in_words edits the caller's text; returning
// std::string copies the shared result buffer before the next call overwrites it.
std::string words(std::string amount) {
    amount.resize(amount.size() + 1);
    return amount_in_words(amount.data());
}

TEST(AmountInWords, HungarianCheque) {
    // Digits are read in groups of three, each spoken group ending in a hyphen. In 1000001 the
    // thousands group is empty and leaves neither word nor hyphen. Ten and twenty change form
    // before a unit: TÍZ but TIZENÖT, HÚSZ but HUSZONEGY.
    struct { const char* amount; const char* text; } cases[] = {
        {"1234", "EGYEZER-KETTŐSZÁZHARMINCNÉGY-"},
        {"-15", "MÍNUSZ-TIZENÖT-"},
        {"20", "HÚSZ-"},
        {"21", "HUSZONEGY-"},
        {"10", "TÍZ-"},
        {"110", "EGYSZÁZTÍZ-"},
        {"100", "EGYSZÁZ-"},
        {"2000", "KETTŐEZER-"},
        {"1000001", "EGYMILLIÓ-EGY-"},
        {"30000000", "HARMINCMILLIÓ-"},
        {"5000000000", "ÖTMILLIÁRD-"},
        {"  42  ", "NEGYVENKETTŐ-"},
        {"0", ""},
        {"-0", ""},
        {"", ""},
        {"999999999999",
         "KILENCSZÁZKILENCVENKILENCMILLIÁRD-KILENCSZÁZKILENCVENKILENCMILLIÓ-"
         "KILENCSZÁZKILENCVENKILENCEZER-KILENCSZÁZKILENCVENKILENC-"},
        {"1234567890123", "EGYSZÁZHUSZONHÁROMMILLIÁRD-NÉGYSZÁZÖTVENHATMILLIÓ-HÉTSZÁZNYOLCVANKILENCEZER-TIZENKETTŐ-"},  // the first 12 digits,
        {"12a", "EGYSZÁZHUSZON-"},  // outside the contract: a letter gives no word
    };
    for (const auto& c : cases) {
        // The table is UTF-8 while the function answers in single-byte ANSI text, so the
        // expectation is converted first.
        const std::string expected = velkor::platform::utf8_to_ansi(c.text);
        EXPECT_EQ(words(c.amount), expected) << c.amount;
    }
}

TEST(AmountInWords, LongestAmountFitsAndTheCallersTextIsCleaned) {
    char amount[] = " -999999999999 ";
    const std::string longest = amount_in_words(amount);
    // Each 999 group takes 25 letters, 100 for four; the scale names and hyphens add 22 and the
    // minus word with its hyphen 7, which makes 129.
    EXPECT_EQ(longest.size(), 129u);
    EXPECT_EQ(longest.substr(0, 7), "MÍNUSZ-"_w1250);
    EXPECT_STREQ(amount, "999999999999");
    char other[] = "7";
    const char* buffer = amount_in_words(other);
    EXPECT_EQ(buffer, amount_in_words(other));  // one buffer, overwritten by each call
    EXPECT_STREQ(buffer, "HÉT-"_w1250);
}

TEST(NearestFive, HalvesAwayFromZero) {
    // 12 is 2.4 fives and goes down to 10, while 17.5 is 3.5 fives and goes up to 20. Huge values
    // stop at 2147483645, the largest multiple of five an int holds.
    struct { long double x; int five; } cases[] = {
        {12, 10}, {13, 15}, {17.4L, 15}, {17.5L, 20}, {-13, -15}, {-12, -10}, {2.5L, 5}, {2.4L, 0}, {0, 0},
        {-2.5L, -5}, {1e30L, 2147483645}, {-1e30L, -2147483645},
    };
    for (const auto& c : cases) EXPECT_EQ(nearest_five(c.x), c.five) << static_cast<double>(c.x);
    EXPECT_EQ(nearest_five(std::numeric_limits<long double>::quiet_NaN()), 0);
}

TEST(FormatLong, FieldsOfIntegers) {
    // A value wider than its field becomes a zero text with the same decimals: 42.00 needs five
    // characters, so width 4 gives 0.00.
    struct { long value; int width, decimals; const char* text; } cases[] = {
        {1234567890L, 10, -1, "1234567890"},
        {-1234567890L, 10, -1, "0."},
        {42L, 5, -1, "   42"},
        {42L, 5, 0, "   42"},
        {-1234567890L, 10, 0, "-1234567890"},  // decimals 0: never replaced
        {42L, 8, 2, "   42.00"},
        {42L, 4, 2, "0.00"},
        {7L, 3, -5, "  7"},
        {7L, -3, 0, "7"},
        {7L, 40, 0, "                               "},  // cut to the 31 characters of the buffer
    };
    for (const auto& c : cases)
        EXPECT_STREQ(format_long(c.value, c.width, c.decimals), c.text) << c.value << " " << c.width << " " << c.decimals;
}

TEST(NumberTexts, PointAndComma) {
    const Number n(12.5L);
    EXPECT_STREQ(format_number(n, 8, 2), "   12.50");
    char out[32];
    EXPECT_STREQ(format_number_comma(out, n, 8, 2), "   12,50");
    // Five bytes hold four characters and the NUL, so the result is cut before the comma.
    char small[5];
    EXPECT_STREQ(format_number_comma(small, sizeof small, n, 8, 2), "   1");
    char a[] = "1,5,6", b[] = "1.5.6";
    EXPECT_STREQ(comma_to_point(a), "1.5.6");
    EXPECT_STREQ(point_to_comma(b), "1,5,6");
    // Zeros are stripped without looking for a point, so 100 shrinks to 1; a text of zeros alone
    // stays as it is.
    struct { const char* in; const char* out; } zeros[] = {
        {"12.500", "12.5"}, {"120.000", "120."}, {"100", "1"}, {"000", "000"}, {"", ""}, {"12.05", "12.05"},
    };
    for (const auto& z : zeros) {
        std::string text = z.in;
        EXPECT_STREQ(strip_trailing_zeros(text.data()), z.out) << z.in;
    }
    Number x(1), y(2);
    swap_numbers(x, y);
    EXPECT_EQ(x.value(), 2.0L);
    EXPECT_EQ(y.value(), 1.0L);
}

TEST(NumberTexts, NumericTests) {
    EXPECT_EQ(is_numeric_text("1.5"), 1);
    EXPECT_EQ(is_numeric_text("-12"), 1);
    EXPECT_EQ(is_numeric_text("1,5"), 0);
    EXPECT_EQ(is_numeric_text(""), 1);
    EXPECT_EQ(is_numeric_text("1 5"), 0);
    setting_by_index(SET_TIZEDESJEL, ",");
    EXPECT_EQ(is_numeric_text("1.5"), 0);
    EXPECT_EQ(is_numeric_text("1,5"), 1);
    EXPECT_EQ(is_numeric_char(','), 1);
    EXPECT_EQ(is_numeric_char('.'), 0);
    // This test has no fixture to restore the settings, and a comma left behind would change later
    // tests.
    reset_settings();
    EXPECT_EQ(is_numeric_char('\0'), 0);
    EXPECT_EQ(is_digit('7'), 1);
    EXPECT_EQ(is_digit('a'), 0);
    EXPECT_EQ(is_zero_value(0.0L), 1);
    EXPECT_EQ(is_zero_value(-0.0L), 1);
    // As a double this value would underflow to zero, so the comparison has to stay in long
    // double.
    EXPECT_EQ(is_zero_value(1e-4000L), 0);
    EXPECT_EQ(is_zero_text("0.000"), 1);
    EXPECT_EQ(is_zero_text("abc"), 1);
    EXPECT_EQ(is_zero_text(" 0.01"), 0);
}

}  // namespace
}  // namespace velkor
