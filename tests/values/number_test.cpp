/*
 * Checks the arithmetic, comparisons and rounding of a number kept as a long double. Most floating
 * operands first pass through decimal text 18 characters wide, with as many decimals as the
 * SET_DECIMAL setting asks for, and quotients are rounded to that count as well. Results therefore
 * depend on a shared setting, which the fixture restores after each test. Expected values that
 * binary cannot hold exactly come from parse_decimal, because a plain double literal would differ
 * in its last bits.
 */
#include "values/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "text/settings.h"
#include "values/number_text.h"

namespace velkor {
namespace {

class NumberTest : public ::testing::Test {
protected:
    void TearDown() override { reset_settings(); }
};

TEST_F(NumberTest, DivisionRoundsToTheDecimalSetting) {
    Number n(1);
    n /= 3;
    EXPECT_EQ(n.value(), parse_decimal("0.3333"));
    EXPECT_TRUE(n == "0.3333");
    // Dividing by zero yields 0 here, not infinity, so a caller cannot tell it from a real zero
    // quotient.
    n /= 0;
    EXPECT_EQ(n.value(), 0.0L);
    EXPECT_EQ(n.is_zero(), 1);
    Number ten(10);
    ten /= 4.0;
    EXPECT_EQ(ten.value(), 2.5L);
    Number two(2);
    two /= "0";
    EXPECT_EQ(two.is_zero(), 1);
    // Floating divisors are taken as they are: 1 / 0.00001 is not 1 / 0.
    Number one(1);
    // Cut to four decimals this divisor would be 0 and the result 0 as well. Only the quotient is
    // rounded.
    one /= 0.00001;
    EXPECT_EQ(one.value(), 100000.0L);
    Number x(7);
    x /= Number(2);
    EXPECT_EQ(x.value(), 3.5L);
}

TEST_F(NumberTest, FloatingOperandsAreCutToTheDecimalSetting) {
    Number n;
    n = 0.1;
    EXPECT_TRUE(n == 0.1);
    // The left side keeps the double's full value, while the right side is cut to 0.1000 and read
    // back more precisely, so the two differ.
    EXPECT_FALSE(Number(0.1) == 0.1);  // constructed exactly, compared cut
    Number f;
    f = 1.23456f;
    EXPECT_EQ(f.value(), parse_decimal("1.2346"));
    EXPECT_EQ(Number(1.23456f).value(), parse_decimal("1.2346"));  // a float is cut even here
    EXPECT_EQ(Number(1.23456).value(), static_cast<long double>(1.23456));
    Number big(5);
    // With four decimals the text needs 16 + 1 + 4 = 21 characters. An operand that does not fit
    // counts as 0, so the sum stays 5. The next one needs 13 + 1 + 4 = 18.
    big += 1e15;  // "1000000000000000.0000" is wider than 18
    EXPECT_EQ(big.value(), 5.0L);
    big -= 1e12L;  // "1000000000000.0000" just fits
    EXPECT_EQ(big.value(), 5.0L - 1e12L);
    Number m(3);
    m *= 0.33333;
    EXPECT_EQ(m.value(), 3 * parse_decimal("0.3333"));
}

// Exact ties go to the even digit: 7 / 2 = 3.5 becomes 4 and 5 / 2 = 2.5 becomes 2. With two
// decimals 0.125 gives 0.12, and 0.375 gives 0.38.
TEST_F(NumberTest, DecimalSettingIsReadEveryTime) {
    setting_by_index(SET_DECIMAL, "0");
    Number n;
    n = 2.75;
    EXPECT_EQ(n.value(), 3.0L);
    n = -2.25;
    EXPECT_EQ(n.value(), -2.0L);
    Number seven(7), five(5);
    seven /= 2;
    five /= 2;
    EXPECT_EQ(seven.value(), 4.0L);
    EXPECT_EQ(five.value(), 2.0L);
    setting_by_index(SET_DECIMAL, "2");
    n = 0.125;
    EXPECT_EQ(n.value(), parse_decimal("0.12"));
    n = 0.375;
    EXPECT_EQ(n.value(), parse_decimal("0.38"));
    // A negative setting counts as no decimals.
    setting_by_index(SET_DECIMAL, "-2");
    n = 1234.5678;
    EXPECT_EQ(n.value(), 1235.0L);
    Number q(10);
    q /= 3;
    EXPECT_EQ(q.value(), 3.0L);
}

TEST_F(NumberTest, SettingsAtTheTablesLengthLimit) {
    // The table keeps 127 characters: a decimal count of 127 nines is read
    // as a huge count, and no floating operand fits 18 characters with it.
    setting_by_index(SET_DECIMAL, std::string(200, '9').c_str());
    EXPECT_EQ(std::string(setting_value(SET_DECIMAL)).size(), 127u);
    Number n;
    n = 0.5;
    EXPECT_EQ(n.value(), 0.0L);
    Number q(1);
    q /= 3;  // a quotient keeps every digit it has
    EXPECT_EQ(q.value(), 1.0L / 3);
    // The count is read from the leading digits, so the letters after the 3 are ignored.
    setting_by_index(SET_DECIMAL, ("3" + std::string(150, 'x')).c_str());
    n = 0.12345;
    EXPECT_EQ(n.value(), parse_decimal("0.123"));
}

// The operands are exact in binary and within four decimals, so no step is rounded and the totals
// can be compared directly. The sum is 2 + 1 + 2 + 0.5 + 0.25 + 0.125 + 1.0625 + 10 = 16.9375.
TEST_F(NumberTest, EveryOperandKindEnters) {
    // int, long, float, double, long double, text, Number in turn.
    Number n(2);
    n += 1;
    n += 2L;
    n += 0.5f;
    n += 0.25;
    n += 0.125L;  // cut to 0.1250
    n += "1.0625";
    n += Number(10);
    EXPECT_EQ(n.value(), parse_decimal("16.9375"));
    n -= 1;
    n -= 1L;
    n -= 0.5f;
    n -= 0.25;
    n -= 0.125L;
    n -= "0.0625";
    n -= Number(4);
    EXPECT_EQ(n.value(), 10.0L);
    n *= 2;
    n *= 3L;
    n *= 0.5f;
    n *= 0.5;
    n *= 2.0L;
    n *= "0.5";
    n *= Number(4);
    EXPECT_EQ(n.value(), 60.0L);
    n /= 2;
    n /= 3L;
    n /= 0.5f;
    n /= 2.0;
    n /= 4.0L;
    n /= "0.5";
    n /= Number(5);
    EXPECT_EQ(n.value(), 1.0L);
    n = 7;
    EXPECT_TRUE(n == 7 && n == 7L && n == 7.0f && n == 7.0 && n == 7.0L && n == "7" && n == Number(7));
    EXPECT_TRUE(n != 8 && n != 8L && n != 8.0f && n != 8.0 && n != 8.0L && n != "8" && n != Number(8));
    EXPECT_TRUE(n < 8 && n < 8L && n < 7.5f && n < 7.5 && n < 7.5L && n < "7.5" && n < Number(8));
    EXPECT_TRUE(n <= 7 && n <= 7L && n <= 7.0f && n <= 7.0 && n <= 7.0L && n <= "7" && n <= Number(7));
    EXPECT_TRUE(n > 6 && n > 6L && n > 6.5f && n > 6.5 && n > 6.5L && n > "6.5" && n > Number(6));
    EXPECT_TRUE(n >= 7 && n >= 7L && n >= 7.0f && n >= 7.0 && n >= 7.0L && n >= "7" && n >= Number(7));
    // The comparison cuts its floating operand: 7.00001 reads as 7.0000.
    EXPECT_TRUE(n == 7.00001 && n == 7.00001L && !(n < 7.00001));
    n = 2L;
    EXPECT_EQ(n.value(), 2.0L);
    n = 1.5f;
    EXPECT_EQ(n.value(), 1.5L);
    n = 2.123456L;
    EXPECT_EQ(n.value(), parse_decimal("2.1235"));
    // Text is read like a number prefix: leading blanks are skipped and reading stops at the first
    // character that does not fit. Without digits the value is 0.
    n = "  -3.5abc";
    EXPECT_EQ(n.value(), -3.5L);
    n = "abc";
    EXPECT_EQ(n.value(), 0.0L);
    const Number copy = Number(2.5L);
    n = copy;
    EXPECT_EQ(n.value(), 2.5L);
    EXPECT_EQ(Number(-4L).value(), -4.0L);
    EXPECT_EQ(Number("12.5").value(), 12.5L);
    EXPECT_EQ(Number().value(), 0.0L);
}

TEST_F(NumberTest, RoundAndAbs) {
    Number n(1250);
    // A negative count rounds left of the decimal point. 1250 is halfway between 1200 and 1300 and
    // goes up, unlike the ties to even in the setting's rounding.
    EXPECT_EQ(n.round(-2), 1300.0L);
    EXPECT_EQ(n.value(), 1300.0L);
    Number m(-3);
    EXPECT_EQ(m.abs(), 3.0L);
    Number z(-0.0L);
    // Negative zero compares equal to zero, so the sign bit has to be checked on its own.
    z.abs();
    EXPECT_FALSE(std::signbit(z.value()));
    Number r(2.345L);
    EXPECT_EQ(r.round(2), parse_decimal("2.35"));  // 2.345 is stored a little above
}

}  // namespace
}  // namespace velkor
