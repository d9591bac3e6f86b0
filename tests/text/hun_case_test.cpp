/*
 * Checks the Hungarian case conversion, the trimming functions and some small character helpers.
 * The case functions pair letters by their position in two settings, SET_HUN_LOWER and
 * SET_HUN_UPPER, which are shared by the whole program, so the test that changes them has to reset
 * them. Most functions return a pointer to their result, and several may write over their own
 * source.
 */
#include "text/hun_case.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/w1250.h"
#include "text/settings.h"

namespace velkor {
namespace {

// The parameter is a copy that may be changed in place, and the returned std::string is built
// before that copy is destroyed.
std::string upper(std::string s) { return hun_upper(s.data()); }
std::string lower(std::string s) { return hun_lower(s.data()); }

TEST(HunCase, MapsAsciiAndHungarianLettersOnly) {
    EXPECT_EQ(upper("öüóőúéáűí"_w1250), "ÖÜÓŐÚÉÁŰÍ"_w1250);
    EXPECT_EQ(upper("Árvíztűrő tükörfúrógép"_w1250), "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"_w1250);
    EXPECT_EQ(lower("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"_w1250), "árvíztűrő tükörfúrógép"_w1250);
    EXPECT_EQ(lower("ABC"), "abc");
    EXPECT_EQ(upper("09.,;:!?[]{}"), "09.,;:!?[]{}");
    EXPECT_EQ(upper("\xE4\xE8\x9A"), "\xE4\xE8\x9A");  // ä, č, š: not Hungarian, unchanged
    EXPECT_EQ(lower("\xC4\xC8"), "\xC4\xC8");
}

TEST(HunCase, CopyFormsLeaveTheSourceAlone) {
    const char source[] = "abc\xF5";
    char destination[8];
    EXPECT_STREQ(hun_upper_copy(source, destination), "ABC\xD5");
    EXPECT_STREQ(source, "abc\xF5");
    EXPECT_STREQ(hun_lower_copy("ABC\xD5", destination), "abc\xF5");
}

TEST(HunCase, LetterSetsAreReadOnEveryCall) {
    // ä/Ä added at position 9 has no mapping; put at position 0 it maps.
    setting_by_index(SET_HUN_LOWER, "\xF6\xFC\xF3\xF5\xFA\xE9\xE1\xFB\xED\xE4");
    setting_by_index(SET_HUN_UPPER, "\xD6\xDC\xD3\xD5\xDA\xC9\xC1\xDB\xCD\xC4");
    EXPECT_EQ(upper("\xE4\xF6"), "\xE4\xD6");
    // With one letter left in each set, \xF6 loses its partner and stays as it is, while \xE4 now
    // maps.
    setting_by_index(SET_HUN_LOWER, "\xE4");
    setting_by_index(SET_HUN_UPPER, "\xC4");
    EXPECT_EQ(upper("\xE4\xF6"), "\xC4\xF6");
    // A lower-case letter whose partner position is empty stays as it is.
    setting_by_index(SET_HUN_LOWER, "\xE4\xF6");
    EXPECT_EQ(upper("\xE4\xF6"), "\xC4\xF6");
    // A letter of 0x7F or below in the set is shifted by 32.
    setting_by_index(SET_HUN_LOWER, "{");
    // '{' is 123, and 123 - 32 is 91, which is '['.
    EXPECT_EQ(upper("{"), "[");
    reset_settings();
}

TEST(Trim, RemovesOnlyTheSpaceCharacter) {
    struct { const char* in; const char* both; const char* left; const char* right; } cases[] = {
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"    ", "", "", ""},
        {"", "", "", ""},
        {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
        {" \n x", "\n x", "\n x", " \n x"},
    };
    for (const auto& c : cases) {
        std::string both = c.in, left = c.in, right = c.in;
        EXPECT_STREQ(trim_spaces(both.data()), c.both) << '"' << c.in << '"';
        // Source and destination are the same buffer, so the copy must also work when it
        // overwrites what it reads.
        EXPECT_STREQ(trim_left_copy(left.data(), left.data()), c.left) << '"' << c.in << '"';
        EXPECT_STREQ(trim_right_copy(right.data(), right.data()), c.right) << '"' << c.in << '"';
    }
}

TEST(CharFunctions, PositionsAndPrefixes) {
    const char text[] = "abcdef";
    EXPECT_STREQ(right_part(text, 2), "ef");
    // Compares addresses: a count above the length returns the start of the text itself, not a
    // copy.
    EXPECT_EQ(right_part(text, 10), text);
    EXPECT_STREQ(right_part(text, 0), "");
    EXPECT_EQ(find_text("cd", "abcdef"), 2);
    EXPECT_EQ(find_text("x", "abc"), -1);
    EXPECT_EQ(find_text("", "abc"), 0);
    // An empty search text is found at 0 in any other text, but not in an empty one.
    EXPECT_EQ(find_text("", ""), -1);
    EXPECT_EQ(find_text("abcd", "abc"), -1);
    // The third argument is the least length accepted: "abc" and "abd" share 2 characters, so 2
    // passes and 3 gives -1.
    EXPECT_EQ(common_prefix("abc", "abd", 2), 2);
    EXPECT_EQ(common_prefix("abc", "abd", 3), -1);
    EXPECT_EQ(common_prefix("abc", "abc", 0), 3);
    EXPECT_EQ(char_in_set('b', "abc"), 1);
    EXPECT_EQ(char_in_set('\0', "abc"), 0);
    EXPECT_EQ(char_in_set('z', "abc"), 0);
}

TEST(CharFunctions, EditingInPlace) {
    char quoted[] = "\"C:\\a b.xml\"";
    EXPECT_STREQ(remove_char(quoted, '"'), "C:\\a b.xml");
    char text[] = "abcdef";
    EXPECT_STREQ(cut_at(text, 3), "abc");
    char buffer[6] = "xxxxx";
    // Writes exactly three characters and no terminator, so the remaining "xx" stays visible. A
    // count of zero or below writes nothing.
    fill_chars(buffer, 3, '-');
    EXPECT_STREQ(buffer, "---xx");
    fill_chars(buffer, 0, '+');
    fill_chars(buffer, -4, '+');
    EXPECT_STREQ(buffer, "---xx");
}

}  // namespace
}  // namespace velkor
