/*
 * Checks the editing functions that change a text inside the caller's buffer, the splitting of
 * paths, two small predicates and the allocation of string arrays. The editing functions get no
 * buffer size, so the caller must provide the room for growth. Most tests run a table of cases,
 * each on a fresh copy, since the call overwrites its input.
 */
#include "text/edit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace velkor {
namespace {

// A text in a buffer with room to grow.
struct room {
    // The constructor copies without a length check, so a case text and whatever a test adds to it
    // must stay below 64 characters.
    char bytes[64];
    explicit room(const char* text) { std::strcpy(bytes, text); }
};

// Valid positions run from 0 to the text's length, where the character is appended. Any other
// position leaves the text as it was, but the buffer is still returned.
TEST(Edit, InsertChar) {
    struct {
        const char* text;
        int position;
        const char* expected;
    } const cases[] = {
        {"abc", 0, "Xabc"}, {"abc", 3, "abcX"}, {"abc", 1, "aXbc"}, {"", 0, "X"},
        {"abc", 4, "abc"},  {"abc", -1, "abc"},
    };
    for (const auto& c : cases) {
        room r(c.text);
        EXPECT_EQ(insert_char(r.bytes, c.position, 'X'), r.bytes);
        EXPECT_STREQ(r.bytes, c.expected) << c.text << " at " << c.position;
    }
}

TEST(Edit, InsertText) {
    struct {
        const char* text;
        int position;
        const char* inserted;
        const char* expected;
    } const cases[] = {
        {"abc", 1, "12", "a12bc"}, {"abc", 4, "12", "abc"}, {"abc", 0, "12", "12abc"}, {"abc", 3, "12", "abc12"},
        {"abc", 2, "", "abc"},     {"abc", -1, "12", "abc"},
    };
    for (const auto& c : cases) {
        room r(c.text);
        EXPECT_EQ(insert_text(r.bytes, c.position, c.inserted), r.bytes);
        EXPECT_STREQ(r.bytes, c.expected) << c.text << " at " << c.position;
    }
    room self("abc");
    // The original "abc" must go in whole, although the shift moves its own tail: "a" + "abc" +
    // "bc".
    insert_text(self.bytes, 1, self.bytes);  // the inserted text is the text itself
    EXPECT_STREQ(self.bytes, "aabcbc");
}

// Only the leftmost match is replaced and the replacement is not searched again, so "c" to "cde"
// ends after one step. An empty search text matches at the start.
TEST(Edit, ReplaceFirst) {
    struct {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    } const cases[] = {
        {"abcb", "b", "XY", "aXYcb"}, {"abc", "x", "XY", "abc"},   {"abc", "", ">", ">abc"},
        {"abc", "abc", "", ""},       {"aaa", "aa", "b", "ba"},    {"abc", "c", "cde", "abcde"},
    };
    for (const auto& c : cases) {
        room r(c.text);
        EXPECT_EQ(replace_first(r.bytes, c.search, c.replacement), r.bytes);
        EXPECT_STREQ(r.bytes, c.expected) << c.text;
    }
}

TEST(Edit, SetLengthAndCharacters) {
    room r("abc");
    // The calls build on each other's result: 5 pads "abc" with two fillers, 2 then cuts it, and a
    // negative length counts as 0.
    EXPECT_STREQ(set_length(r.bytes, 5, '*'), "abc**");
    EXPECT_STREQ(set_length(r.bytes, 2, '*'), "ab");
    EXPECT_STREQ(set_length(r.bytes, 2, '*'), "ab");
    EXPECT_STREQ(set_length(r.bytes, 0, '*'), "");
    EXPECT_STREQ(set_length(r.bytes, -3, '*'), "");

    room q("a`b``c");
    backquote_to(q.bytes, '\'');
    EXPECT_STREQ(q.bytes, "a'b''c");
    EXPECT_STREQ(replace_char(q.bytes, '\'', '-'), "a-b--c");
    EXPECT_EQ(count_char(q.bytes, '-'), 3);
    EXPECT_EQ(count_char(q.bytes, 'x'), 0);
    EXPECT_EQ(count_char("", 'x'), 0);
}

// The directory keeps its final backslash, so directory and file part joined give the path again.
TEST(Edit, PathParts) {
    struct {
        const char* path;
        const char* file;
        const char* dir;
    } const cases[] = {
        {"C:\\DIR\\A.TXT", "A.TXT", "C:\\DIR\\"},
        {"A.TXT", "A.TXT", ""},
        {"\\A.TXT", "A.TXT", "\\"},
        {"C:\\DIR\\", "", "C:\\DIR\\"},
        {"", "", ""},
        {"a/b/c", "a/b/c", ""},  // only the backslash separates
    };
    for (const auto& c : cases) {
        char out[64];
        EXPECT_STREQ(file_part(c.path, out), c.file) << c.path;
        EXPECT_STREQ(dir_part(c.path, out), c.dir) << c.path;
        room same(c.path);
        EXPECT_STREQ(file_part(same.bytes, same.bytes), c.file) << c.path;
        // A second copy is needed because the in-place call above has already overwritten the
        // first.
        room same_dir(c.path);
        EXPECT_STREQ(dir_part(same_dir.bytes, same_dir.bytes), c.dir) << c.path;
    }
}

TEST(Edit, BlankAndFlags) {
    EXPECT_EQ(is_blank_text(""), 1);
    EXPECT_EQ(is_blank_text("   "), 1);
    EXPECT_EQ(is_blank_text("  x "), 0);
    EXPECT_EQ(is_blank_text("\t"), 0);  // only the space is blank
    EXPECT_EQ(not_flag(0), 1);
    EXPECT_EQ(not_flag(1), 0);
    EXPECT_EQ(not_flag(-7), 0);
}

TEST(Edit, StringArrays) {
    char** array = new_string_array(3, 16);
    ASSERT_NE(array, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(array[i], "");
        // 15 characters and the terminator fill the 16 bytes exactly.
        std::strcpy(array[i], "fifteen chars..");  // the whole buffer is usable
    }
    EXPECT_NE(array[0], array[1]);
    free_string_array(array, 3);

    char** none = new_string_array(0, 16);
    free_string_array(none, 0);
    // Even with size 0 each string must have room for its terminator, as the next line reads one.
    char** tiny = new_string_array(2, 0);
    EXPECT_STREQ(tiny[1], "");
    free_string_array(tiny, 2);
}

}  // namespace
}  // namespace velkor
