/*
 * Runs tables of short texts through an index of tag keys and compares the offsets it returns with
 * offsets counted by hand. A key begins at '<' and ends with the next '>', space, TAB or line
 * break, that character included. One table asks for a key's first occurrence from a position, one
 * for the closing key that balances a start key, and one for the form of a key alone. The first
 * two build an index, turn a key into an id with find and then ask by that id.
 */
#include "viewer/tag_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velkor {
namespace {

using detail::tag_index;

constexpr std::int64_t none = -1;

// Both results widen to 64 bits, so a large offset keeps its value and only the index's own marker
// becomes -1.
std::int64_t position(std::uint32_t found) { return found == tag_index::none ? none : found; }

struct lookup {
    std::string key;
    std::size_t from;
    std::int64_t expected;  // the first occurrence at or after `from`, or none
};

struct index_case {
    const char* name;
    std::string text;
    std::vector<lookup> lookups;  // asked in this order of one index
};

TEST(TagIndex, FindsEachKeyFromAPosition) {
    // With the two brackets it has 511 characters; the case's other key, one 'n' longer, has 512.
    const std::string long_name(509, 'n');  // "<" + 509 + ">": the longest key
    const std::vector<index_case> cases = {
        {"keys of start tags and closing tags", "<r><a>x</a><a y='1'><b></r>",
         {{"<r>", 0, 0}, {"<a>", 0, 3}, {"</a>", 0, 7}, {"<a ", 0, 11}, {"<b>", 0, 20}, {"</r>", 0, 23},
          {"</a>", 8, none}, {"<r>", 1, none}}},
        // They open no element: the nesting count must not see them.
        {"tags that close themselves are left out",
         "<b/><b x='1'/><b\n/><b x='/>' y><b x=\"a>b\"/><b x=\"1</b/>",
         {{"<b/>", 0, none}, {"<b ", 0, 19}, {"<b\n", 0, none}, {"<b ", 20, 43}, {"<b ", 44, none}}},
        {"a closing tag ending in \"/>\" is kept", "</b/>", {{"</b/>", 0, 0}}},
        {"texts that are no keys of the text", "<r><a>x</a><a y='1'><b/></r>",
         {{"<a", 0, none}, {"y='1'>", 0, none}, {"<c>", 0, none}, {"</b/>", 0, none}}},
        {"a '<' inside the run starts the key anew", "<a<b>", {{"<b>", 0, 2}, {"<a<b>", 0, none}}},
        {"a run that reaches the end is no key", "<a><b", {{"<a>", 0, 0}, {"<b", 0, none}}},
        {"a TAB or a space ends the run", "<a\tx><a x>", {{"<a\t", 0, 0}, {"<a ", 0, 5}, {"<a>", 0, none}}},
        {"so does a line break", "<a\nx><a\rx>", {{"<a\n", 0, 0}, {"<a\r", 0, 5}, {"<a\nx>", 0, none}}},
        {"keys do not overlap", "<<a>>", {{"<a>", 0, 1}, {"<<a>", 0, none}}},
        {"the longest key is indexed, a longer one is not",
         "<" + long_name + "><" + long_name + "n>",
         {{"<" + long_name + ">", 0, 0}, {"<" + long_name + "n>", 0, none}}},
        // Each key remembers where its last lookup ended; asking backwards
        // or far ahead must not lose occurrences.
        {"lookups forwards, backwards and far ahead", "<a><a><a><b><a><a><a><a><a><a><a><a><a><a>",
         {{"<a>", 1, 3}, {"<a>", 7, 12}, {"<a>", 0, 0}, {"<a>", 4, 6}, {"<a>", 37, 39}, {"<a>", 40, none},
          {"<a>", 13, 15}, {"<b>", 0, 9}}},
        {"an empty text", "", {{"<a>", 0, none}}},
    };
    // Read in one chunk or in several, which split keys and their runs.
    for (const std::size_t chunks : {1, 2, 3, 7}) {
        for (const index_case& c : cases) {
            // A new index for each case and chunk count, so positions remembered from earlier
            // lookups cannot carry over.
            tag_index index;
            // Several texts are shorter than seven characters and one is empty, so build also gets
            // more chunks than there are characters.
            index.build(c.text.data(), c.text.size(), chunks);
            for (const lookup& l : c.lookups) {
                const std::uint32_t id = index.find(l.key.data(), l.key.size());
                // A key the index does not hold stops here, as there is no id to ask with. A held
                // key can still give none: "</a>" at 7 is not found when asked from 8.
                const std::int64_t found = id == tag_index::none ? none : position(index.first_from(id, l.from));
                EXPECT_EQ(found, l.expected) << c.name << ": " << l.key.substr(0, 20) << " from " << l.from << ", "
                                             << chunks << " chunks";
            }
        }
    }
}

struct match_case {
    const char* name;
    std::string text;
    const char* start_key;
    const char* close_key;
    std::size_t start_at;
    std::int64_t expected;  // the matching closing key's position, or none
};

// In "<a x><a></a></a>" asked from 0, the starts at 0 and 5 raise the nesting to two, the closing
// key at 8 lowers it to one and the one at 12 to zero, so 12 is the match.
TEST(TagIndex, MatchesStartAndClosingKeysAsBrackets) {
    const std::vector<match_case> cases = {
        {"outer pair of a nesting", "<a><a></a></a>", "<a>", "</a>", 0, 10},
        {"inner pair of a nesting", "<a><a></a></a>", "<a>", "</a>", 3, 6},
        {"first of two siblings", "<a></a><a></a>", "<a>", "</a>", 0, 3},
        {"second of two siblings", "<a></a><a></a>", "<a>", "</a>", 7, 10},
        {"a closing key before every start is passed over", "</a><a></a>", "<a>", "</a>", 4, 7},
        {"an unclosed start matches nothing", "<a><a></a>", "<a>", "</a>", 0, none},
        {"the pair inside an unclosed start still matches", "<a><a></a>", "<a>", "</a>", 3, 6},
        {"no start key at the position", "<a></a>", "<a>", "</a>", 1, none},
        // Every start key of the name is counted, whatever ends the name:
        // "<a " with its attributes, "<a>", "<a\t", a line break.
        {"a start of another form inside is counted", "<a x><a></a></a>", "<a ", "</a>", 0, 12},
        {"the other form's own pair", "<a x><a></a></a>", "<a>", "</a>", 5, 8},
        {"every form of the name", "<a\n><a\t><a\r><a ></a></a></a></a>", "<a\n", "</a>", 0, 28},
        {"a form inside the other form", "<a><a\t></a></a>", "<a>", "</a>", 0, 11},
        {"a tag of the name that closes itself is not counted", "<a x><a/><a y/><a\n/></a>", "<a ", "</a>", 0, 20},
        {"nor is a longer name", "<a><ab></ab><a-b x></a>", "<a>", "</a>", 0, 19},
        {"a pair of different names", "<x><a></a></a></x>", "<x>", "</x>", 0, 14},
    };
    for (const match_case& c : cases) {
        tag_index index;
        index.build(c.text.data(), c.text.size(), 2);
        const std::uint32_t start = index.find(c.start_key, std::char_traits<char>::length(c.start_key));
        const std::uint32_t close = index.find(c.close_key, std::char_traits<char>::length(c.close_key));
        // These end the test instead of going on, because the calls below need two valid ids.
        ASSERT_NE(start, tag_index::none) << c.name;
        ASSERT_NE(close, tag_index::none) << c.name;
        // The closing key depends on the name, not on what ends the start key: "<a ", "<a\n" and
        // "<a>" all lead to "</a>".
        EXPECT_EQ(index.closing_of(start), close) << c.name;
        EXPECT_EQ(position(index.matching_close(start, c.start_at)), c.expected) << c.name;
        // Asked again, from the name's remembered matches.
        EXPECT_EQ(position(index.matching_close(start, c.start_at)), c.expected) << c.name << " (again)";
    }
}

// Judges the form alone, without an index: "<b/>" passes here although the index leaves such tags
// out. White space or a second '<' inside fails, and so does a 510th character between the
// brackets.
TEST(TagIndex, TheFormOfAKey) {
    const struct {
        std::string text;
        bool key;
    } cases[] = {
        {"<a>", true},   {"</a>", true},  {"<b/>", true},  {"<a ", false}, {"<a", false},
        {"<>", true},    {"<", false},    {"", false},     {"a>", false},  {"<a b>", false},
        {"<a<b>", false}, {"<a\t>", false}, {"<a\n>", false}, {"<" + std::string(509, 'n') + ">", true},
        {"<" + std::string(510, 'n') + ">", false},
    };
    for (const auto& c : cases) EXPECT_EQ(tag_index::is_key(c.text), c.key) << c.text.substr(0, 20);
}

}  // namespace
}  // namespace velkor
