/*
 * Exercises Str, a string that owns its text together with a declared length, from construction
 * through arithmetic, ordering, padding, cutting and pictures. Most editing methods change the
 * object itself and return its text, so the tests check both the returned text and text_length(),
 * and assign a fresh value where the next step needs the original. Number formatting and ordering
 * also depend on global settings, which the fixture resets after each test.
 */
#include "format/str.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/w1250.h"
#include "text/settings.h"

namespace velkor {
namespace {

class StrTest : public ::testing::Test {
protected:
    // Runs even when an expectation fails, so a changed width or comparison mode does not reach
    // the next test.
    void TearDown() override { reset_settings(); }
};

TEST_F(StrTest, ConstructionAndAssignment) {
    Str s;
    EXPECT_STREQ(s.text(), "");
    EXPECT_EQ(s.text_length(), 0);
    s = INT_MIN;
    EXPECT_STREQ(s.text(), "-2147483648");
    EXPECT_EQ(s.text_length(), 11);
    s = 1234567L;
    EXPECT_STREQ(s.text(), "1234567");
    // A long double is written 18 characters wide with five decimals, whereas the double below
    // gets 19 and four under the default settings.
    s = 12.5L;
    EXPECT_STREQ(s.text(), "          12.50000");
    s = 1e20L;  // wider than 18: the zero text
    EXPECT_STREQ(s.text(), "0.00000");
    s = 3.25;
    EXPECT_STREQ(s.text(), "             3.2500");
    EXPECT_EQ(s.text_length(), 19);
    s = nullptr;
    EXPECT_STREQ(s.text(), "");
    Str t("hello");
    Str u(t);
    EXPECT_STREQ(u.text(), "hello");
    u = u;
    EXPECT_STREQ(u.text(), "hello");
    // The source lies in the buffer being replaced, so the assignment has to copy it before that
    // buffer is released or overwritten.
    u = u.text() + 2;  // a string inside the object's own text
    EXPECT_STREQ(u.text(), "llo");
    EXPECT_EQ(u.text_length(), 3);
    EXPECT_STREQ(t.text(), "hello");  // deep copies
}

TEST_F(StrTest, DoubleAssignmentFollowsTheFirstCharactersOfTheSettings) {
    Str s;
    setting_by_index(SET_NUMLEN, "8");
    setting_by_index(SET_DECIMAL, "2");
    s = -1.125;
    EXPECT_STREQ(s.text(), "   -1.12");
    // Only the leading characters of a setting count: two for the width, one for the decimals. The
    // tie 2.25 then goes to the even digit, 2.2, in a field of 12.
    setting_by_index(SET_NUMLEN, "123");  // two characters: width 12
    setting_by_index(SET_DECIMAL, "10");  // one character: one decimal
    s = 2.25;
    EXPECT_STREQ(s.text(), "         2.2");
    // Settings that are not numbers act as zero width and zero decimals, so 2.5 is written as a
    // bare 2, again rounding the tie to even.
    setting_by_index(SET_NUMLEN, "x");
    setting_by_index(SET_DECIMAL, "y");
    s = 2.5;
    EXPECT_STREQ(s.text(), "2");
    s = 1e300;  // every digit of the double, no field limit
    EXPECT_EQ(s.text_length(), 301);
}

TEST_F(StrTest, SizedStringIsFilledThroughAt) {
    // An int in the constructor is a length, not a value: three NUL characters are reserved, so
    // the text reads as empty although text_length() is 3. Assigning an int, by contrast, writes
    // its digits.
    Str s(3);
    EXPECT_EQ(s.text_length(), 3);
    EXPECT_STREQ(s.text(), "");
    for (int i = 0; i < 3; ++i) s.at(i) = '0';
    EXPECT_TRUE(s == "000");
    // Outside the text at() is the terminating NUL, and writes there are lost.
    EXPECT_EQ(s.at(3), '\0');
    s.at(-1) = 'x';
    s.at(99) = 'y';
    EXPECT_EQ(s.at(3), '\0');
    EXPECT_STREQ(s.text(), "000");
    Str e(-5);
    EXPECT_EQ(e.text_length(), 0);
    // += Str adds the declared lengths.
    Str part(4);
    part.at(0) = 'a';
    Str whole("xy");
    // The declared lengths 2 and 4 give 6 although only three characters show; the rest stay NUL.
    whole += part;
    EXPECT_STREQ(whole.text(), "xya");
    EXPECT_EQ(whole.text_length(), 6);
    EXPECT_EQ(whole.at(5), '\0');
}

TEST_F(StrTest, Concatenation) {
    Str s("abc");
    s += Str("def");
    EXPECT_STREQ(s.text(), "abcdef");
    EXPECT_EQ(s.text_length(), 6);
    // Source and destination are the same object, so its old text must outlive any growth of the
    // buffer.
    s += s;
    EXPECT_STREQ(s.text(), "abcdefabcdef");
    Str e;
    e += 'x';
    EXPECT_STREQ(e.text(), "x");
    e += "yz";
    // The cast picks the const char* overload; a null pointer appends nothing.
    e += static_cast<const char*>(nullptr);
    EXPECT_STREQ(e.text(), "xyz");
    EXPECT_EQ(e.text_length(), 3);
}

TEST_F(StrTest, RunningTotals) {
    // Integer totals read the number at the start of the text, skipping blanks and a plus sign and
    // stopping at the first other character. A text with no number counts as 0, so abc minus 1
    // gives -1.
    Str s("12");
    s += 5;
    EXPECT_STREQ(s.text(), "17");
    s -= 20L;
    EXPECT_STREQ(s.text(), "-3");
    s = "  +40 apples";
    s += 2L;
    EXPECT_STREQ(s.text(), "42");
    s = "2147483647";
    s += 1;  // no 32-bit wrap
    EXPECT_STREQ(s.text(), "2147483648");
    EXPECT_EQ(s.to_long(), 2147483647L);  // read back within 32 bits on both builds
    s = "abc";
    s -= 1;
    EXPECT_STREQ(s.text(), "-1");
    s = "2";
    // The type of the right operand decides the format of the result: a double gives the settings'
    // field, a long double the 18-character one. The leading blanks do not disturb the next
    // reading.
    s += 1.5;
    EXPECT_STREQ(s.text(), "             3.5000");
    s -= 0.25;
    EXPECT_STREQ(s.text(), "             3.2500");
    s = "0.1";
    s += 0.2;  // in double precision: 0.30000000000000004
    EXPECT_STREQ(s.text(), "             0.3000");
    s = "1.5";
    s += 2.25L;
    EXPECT_STREQ(s.text(), "           3.75000");
    s -= 10.0L;
    EXPECT_STREQ(s.text(), "          -6.25000");
    s = "99999999999999999999";
    s += 1;  // saturates instead of wrapping
    EXPECT_STREQ(s.text(), "9223372036854775807");
}

TEST_F(StrTest, OrderingFoldsAccentsUnlessSwitchedOff) {
    const Str allat("Állat"_w1250), beka("Béka"_w1250), plain("Allat");
    // Á folds to A, so the second letters are never reached: A sorts before B.
    EXPECT_TRUE(allat < beka);
    EXPECT_FALSE(allat < plain);
    EXPECT_FALSE(allat > plain);
    EXPECT_TRUE(allat <= plain && allat >= plain);
    // Equality compares the real bytes while the ordering compares folded ones. Two texts can
    // therefore be neither less nor greater and still differ, so <= together with >= does not
    // prove ==.
    EXPECT_FALSE(allat == plain);
    EXPECT_TRUE(allat != plain);
    EXPECT_TRUE(Str("Zebra") < "alma");  // case survives the folding
    EXPECT_TRUE(Str("őr"_w1250) > "ok");
    setting_by_index(SET_HUN_CMP, "0");
    EXPECT_FALSE(allat < beka);  // 0xC1 sorts after B
    EXPECT_TRUE(allat > plain);
    EXPECT_TRUE(allat >= "B");
    setting_by_index(SET_HUN_CMP, "1");
    EXPECT_TRUE(allat < "B");
}

TEST_F(StrTest, FoldTable) {
    // Every entry is its index but the accented letters, which keep their case.
    const std::string accented = "ÁÉÍÓÖŐÚÜŰáéíóöőúüű"_w1250;
    EXPECT_EQ(compare_folded(accented.c_str(), "AEIOOOUUUaeiooouuu"), 0);
    for (unsigned b : {0xC6u, 0xC7u, 0xD7u, 0xD8u, 0xDDu, 0xDEu, 0xDFu, 0xE6u, 0xE7u, 0xF0u, 0xF1u, 0xF7u, 0xF8u, 0xFDu,
                       0xFEu, 0xFFu, 0x8Au, 0x00u, 0x7Fu})
        EXPECT_EQ(ansi_fold_table[b], b) << b;
    EXPECT_EQ(ansi_fold_table[0xD0], 'O');
    EXPECT_EQ(ansi_fold_table[0xD1], 'O');
    int moved = 0;
    for (int i = 0; i < 256; ++i) moved += ansi_fold_table[i] != i;
    // The sum is 48. Counting all changed entries catches a stray or lost folding that the bytes
    // named above would miss.
    EXPECT_EQ(moved, 6 + 4 + 4 + 7 + 4 + 6 + 4 + 4 + 5 + 4);
    EXPECT_LT(compare_folded("abc", "abd"), 0);
    EXPECT_GT(compare_folded("abc", "ab"), 0);
}

TEST_F(StrTest, FieldsOfFixedWidth) {
    // A text that is too long keeps its first characters, even in pad_left. When centering leaves
    // an odd number of fill characters the extra one goes right: abc in 6 has one before and two
    // after. A negative width empties the text.
    struct { const char* text; const char* op; int w; char ch; const char* result; } cases[] = {
        {"42", "left", 5, '0', "00042"},
        {"1234567", "left", 5, '0', "12345"},
        {"ab", "right", 5, '*', "ab***"},
        {"abcdefg", "right", 3, '*', "abc"},
        {"ab", "center", 6, '.', "..ab.."},
        {"abc", "center", 6, '.', ".abc.."},
        {"abcdef", "center", 4, '.', "abcd"},
        {"ab", "fill", 3, '-', "---"},
        {"ab", "left", -2, '0', ""},
        {"ab", "center", -1, '.', ""},
    };
    for (const auto& c : cases) {
        Str s(c.text);
        const std::string op = c.op;
        const char* r = op == "left" ? s.pad_left(c.w, c.ch)
                        : op == "right" ? s.pad_right(c.w, c.ch)
                        : op == "center" ? s.center(c.w, c.ch)
                                         : s.fill(c.w, c.ch);
        EXPECT_STREQ(r, c.result) << c.text << " " << op << " " << c.w;
        EXPECT_EQ(s.text_length(), static_cast<int>(std::string(c.result).size()));
    }
}

TEST_F(StrTest, CuttingInPlace) {
    // The arguments are a start and a count. A negative start uses up part of the count: from -2,
    // four characters cover -2 to 1, leaving he. With INT_MAX as count, start plus count would
    // overflow an int, yet the rest of the text must come back.
    struct { const char* text; int a, b; const char* sub; } subs[] = {
        {"hello", 1, 3, "ell"}, {"hello", 4, 10, "o"}, {"hello", 7, 1, ""},
        {"hello", -2, 4, "he"}, {"hello", 1, -1, ""}, {"hello", 2, INT_MAX, "llo"},
    };
    for (const auto& c : subs) {
        Str s(c.text);
        EXPECT_STREQ(s.substring(c.a, c.b), c.sub) << c.a << " " << c.b;
        EXPECT_EQ(s.text_length(), static_cast<int>(std::string(c.sub).size()));
    }
    Str s("hello");
    EXPECT_STREQ(s.keep_right(2), "lo");
    s = "hello";
    EXPECT_STREQ(s.keep_right(9), "hello");
    EXPECT_STREQ(s.keep_right(0), "");
    s = "hello";
    EXPECT_STREQ(s.truncate(9), "hello");
    EXPECT_STREQ(s.truncate(2), "he");
    EXPECT_EQ(s.text_length(), 2);
    EXPECT_STREQ(s.truncate(-3), "");
    s = "abc";
    // Separators go between characters only, so three characters become five, and an empty text
    // stays empty instead of reaching length -1.
    EXPECT_STREQ(s.interleave('-').text(), "a-b-c");
    EXPECT_EQ(s.text_length(), 5);
    Str e;
    EXPECT_EQ(e.interleave('-').text_length(), 0);
    s = "  a b  ";
    EXPECT_STREQ(s.trim_left(), "a b  ");
    EXPECT_EQ(s.text_length(), 5);
    s = "  a b  ";
    EXPECT_STREQ(s.trim_right(), "  a b");
    s = "  a b  ";
    EXPECT_STREQ(s.trim(), "a b");
    EXPECT_EQ(s.text_length(), 3);
    s = "árvíztűrő Tükör"_w1250;
    EXPECT_STREQ(s.to_upper(), "ÁRVÍZTŰRŐ TÜKÖR"_w1250);
    EXPECT_STREQ(s.to_lower(), "árvíztűrő tükör"_w1250);
}

TEST_F(StrTest, Queries) {
    const Str hello("hello");
    EXPECT_EQ(hello.find("lo"), 3);
    EXPECT_EQ(hello.find("x"), -1);
    EXPECT_EQ(hello.find(""), 0);
    EXPECT_EQ(hello.find("hello!"), -1);
    EXPECT_EQ(hello.find(Str("ll")), 2);
    // An empty needle is found at 0 in a text with characters, but not in an empty Str.
    EXPECT_EQ(Str().find(""), -1);
    // Only the characters are checked, not the shape of the number: two points pass, a minus sign
    // does not. This differs from is_numeric_text, which accepts -12.
    EXPECT_EQ(Str("12.5.1").is_numeric(), 1);
    EXPECT_EQ(Str("-1").is_numeric(), 0);
    EXPECT_EQ(Str("1,5").is_numeric(), 0);
    EXPECT_EQ(Str("").is_numeric(), 1);
    EXPECT_EQ(Str("   ").is_blank(), 1);
    EXPECT_EQ(Str("").is_blank(), 1);
    EXPECT_EQ(Str(" x ").is_blank(), 0);
    EXPECT_EQ(Str("  -12abc").to_long(), -12L);
    EXPECT_EQ(Str("abc").to_long(), 0L);
    EXPECT_EQ(Str("\t+7").to_int(), 7);
    EXPECT_EQ(Str("-99999999999").to_int(), INT_MIN);
    EXPECT_EQ(Str(" 2.5e1x").to_double(), 25.0L);
    EXPECT_EQ(Str("0.1").to_double(), static_cast<long double>(0.1));  // double precision
    // Str(4) is four NUL characters and not the digit 4, so there is no number to read.
    EXPECT_EQ(Str(4).to_double(), 0.0L);
}

TEST_F(StrTest, Lines) {
    const Str s("a\r\nb\r\n");
    // Two CR LF pairs separate three lines, the last one empty. Lines are numbered from 1, and a
    // number outside the range gives an empty text. A lone CR or LF separates nothing.
    EXPECT_EQ(s.count_lines(), 3);
    EXPECT_STREQ(s.line_at(1), "a");
    EXPECT_STREQ(s.line_at(2), "b");
    EXPECT_STREQ(s.line_at(3), "");
    EXPECT_STREQ(s.line_at(4), "");
    EXPECT_STREQ(s.line_at(0), "");
    EXPECT_STREQ(Str("abc").line_at(1), "abc");
    EXPECT_STREQ(Str("abc").line_at(2), "");
    EXPECT_EQ(Str("").count_lines(), 0);
    EXPECT_STREQ(Str("").line_at(1), "");
    EXPECT_EQ(Str("a\rb\nc").count_lines(), 1);
    // One buffer for the class, cut to 511 characters.
    const Str other("x\r\ny");
    const char* first = s.line_at(1);
    EXPECT_EQ(first, other.line_at(2));
    EXPECT_STREQ(first, "y");
    const Str longline(std::string(600, 'q').c_str());
    EXPECT_EQ(std::string(longline.line_at(1)), std::string(511, 'q'));
}

TEST_F(StrTest, PictureReplacesTheText) {
    Str s("1234");
    EXPECT_STREQ(s.picture("@N 999,999", 0), "  1,234");
    EXPECT_EQ(s.text_length(), 7);
    EXPECT_STREQ(s.picture(Str("@N"), 1), "1234");
    s = "abc";
    // Reading back with this picture produces no result, so the object must keep its old text.
    EXPECT_STREQ(s.picture("@X", 1), "abc");  // nothing to take off
    s = std::string(300, 'z').c_str();
    EXPECT_EQ(s.picture("@S200", 0), std::string(132, 'z'));
    Str pic("@S2");
    // The picture is the very text being replaced, so it must be read in full first; @S2 then cuts
    // its own three characters to two.
    pic.picture(pic, 0);
    EXPECT_STREQ(pic.text(), "@S");
}

}  // namespace
}  // namespace velkor
