#include "text/extract.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace velkor {
namespace {

// An output of the given capacity with a guard zone after it, so a test sees
// any write past capacity + 1 bytes.
class guarded_output {
public:
    // With capacity 4 the string has 21 bytes: indexes 0 to 3 for the text, 4 for the terminator,
    // and 5 to 20 as the guard.
    explicit guarded_output(int capacity) : capacity_(capacity), bytes_(capacity + 1 + guard, '#') {}
    char* data() { return bytes_.data(); }
    int capacity() const { return capacity_; }
    // Reads up to the first zero byte. If the tested function wrote nothing, the '#' filling comes
    // back and the comparison fails.
    std::string text() const { return std::string(bytes_.c_str()); }
    bool guard_intact() const {
        return bytes_.compare(capacity_ + 1, guard, std::string(guard, '#')) == 0;
    }

private:
    static constexpr int guard = 16;
    int capacity_;
    std::string bytes_;
};

// The value lies between the first opening tag and the first closing tag. Whatever prevents a full
// result, such as a missing tag, the wrong order or too little room, gives an empty output.
TEST(ElementText, ValueBetweenTheFirstTagsWithinCapacity) {
    struct {
        const char* text;
        const char* tag;
        int capacity;
        const char* expected;
    } const cases[] = {
        {"<a>x</a>", "a", 1, "x"},
        {"<a>x</a>", "a", 0, ""},
        {"<a>xy</a>", "a", 1, ""},  // too long: empty, not cut
        {"<r><a>1</a><a>2</a></r>", "a", 10, "1"},
        {"<a></a>", "a", 5, ""},
        {"</a><a>x", "a", 5, ""},  // closing tag before the value
        {"<a>x", "a", 5, ""},
        {"x</a>", "a", 5, ""},
        {"<a b=\"1\">x</a>", "a", 5, ""},  // attributes are not matched
        {"<name>Kiss</name>", "name", 4, "Kiss"},
        {"<a>x</a>", "", 5, ""},
    };
    for (const auto& c : cases) {
        guarded_output out(c.capacity);
        EXPECT_EQ(element_text(c.text, c.tag, out.data(), out.capacity()), out.data());
        EXPECT_EQ(out.text(), c.expected) << c.text << " / " << c.tag;
        EXPECT_TRUE(out.guard_intact()) << c.text;
    }
}

TEST(ElementText, CdataSectionsAndCutting) {
    // The wrapper is 12 characters, 9 before the content and 3 after it. "hello" with its wrapper
    // is 17 long, which capacity 6 just allows (6 + 11) and capacity 5 does not. In the unclosed
    // "abcdef" the value is 15 long and passes for capacity 4 (4 + 11), but its 6 content
    // characters do not fit.
    struct {
        const char* text;
        int capacity;
        const char* expected;
    } const cases[] = {
        {"<a><![CDATA[x]y]]></a>", 10, "x"},
        // The whole value may be at most capacity + 11 characters long.
        {"<a><![CDATA[hello]]></a>", 6, "hello"},
        {"<a><![CDATA[hello]]></a>", 5, ""},
        {"<a><![CDATA[]]></a>", 0, ""},
        // Without "]]>" the value may be as long as capacity + 11 yet the
        // section longer than capacity: that gives an empty output.
        {"<a><![CDATA[abcdef</a>", 4, ""},
        {"<a><![CDATA[abc</a>", 4, "abc"},
        {"<a><![CDATA[abcdefghijklmnopqrstuvwxyz]]></a>", 4, ""},
        {"<a>plain text</a>", 5, "plain"},  // no wrapper: cut
        {"<a><![CDAT</a>", 20, "<![CDAT"},
        {"<a>x</a>", 0, ""},
    };
    for (const auto& c : cases) {
        guarded_output out(c.capacity);
        element_cdata(c.text, "a", out.data(), out.capacity());
        EXPECT_EQ(out.text(), c.expected) << c.text;
        EXPECT_TRUE(out.guard_intact()) << c.text;
    }
}

TEST(ElementText, TagNamesTooLongForThePatternBufferAreRefused) {
    const std::string longest(max_tag_name, 't');
    const std::string too_long(max_tag_name + 1, 't');
    const std::string doc = "<" + longest + ">v</" + longest + ">";
    // A cut name would find this element instead.
    const std::string doc_cut = "<" + too_long + ">w</" + too_long + ">" + doc;
    char out[8];
    EXPECT_STREQ(element_text(doc.c_str(), longest.c_str(), out, 7), "v");
    // "w" here would mean the long name was used, "v" that it was cut to the limit and matched the
    // second element. The empty result excludes both.
    EXPECT_STREQ(element_text(doc_cut.c_str(), too_long.c_str(), out, 7), "");
    EXPECT_STREQ(element_cdata(doc_cut.c_str(), too_long.c_str(), out, 7), "");
    const std::string huge(100000, 'h');
    EXPECT_STREQ(element_text(doc.c_str(), huge.c_str(), out, 7), "");
}

// The value runs from the first "name=" to the next CR LF, so "username=x" matches at index 4. One
// quote character is taken off each end, even if the two differ, but a value that is a single
// quote character stays.
TEST(KeyValue, LinesEndingInCrLf) {
    struct {
        const char* text;
        const char* key;
        int capacity;
        const char* expected;
    } const cases[] = {
        {"name='Bob'\r\n", "name", 10, "Bob"},
        {"name='Bob'", "name", 10, ""},  // no line end
        {"a=1\r\nname=\"Bob\"\r\n", "name", 10, "Bob"},
        {"username=x\r\nname=y\r\n", "name", 10, "x"},  // a plain substring
        {"name=Bob\r\n", "name", 3, "Bob"},
        {"name=Bobby\r\n", "name", 3, ""},
        {"name=\r\n", "name", 3, ""},
        {"name='Bob\"\r\n", "name", 10, "Bob"},
        {"name=\"\r\n", "name", 10, "\""},
        {"other=1\r\n", "name", 10, ""},
        {"k\r\n=v\r\n", "k\r\n", 10, ""},  // the line end inside the key comes first
    };
    for (const auto& c : cases) {
        guarded_output out(c.capacity);
        key_value(c.text, c.key, out.data(), out.capacity());
        EXPECT_EQ(out.text(), c.expected) << c.text;
        EXPECT_TRUE(out.guard_intact()) << c.text;
    }
    const std::string longest(max_key_name, 'k');
    const std::string too_long(max_key_name + 1, 'k');
    char out[8];
    // The temporary texts live until the whole statement ends, so the pointers from c_str() stay
    // valid during the comparison.
    EXPECT_STREQ(key_value((longest + "=1\r\n").c_str(), longest.c_str(), out, 7), "1");
    EXPECT_STREQ(key_value((too_long + "=1\r\n").c_str(), too_long.c_str(), out, 7), "");
}

// Quotes are stripped only as a pair, from a text of at least two characters with a quote at both
// ends; inner quotes stay. drop_quote_chars instead removes every backquote and double quote
// wherever it stands, and keeps the apostrophe.
TEST(Quotes, StripAndDrop) {
    struct {
        const char* text;
        const char* stripped;
    } const cases[] = {
        {"\"abc\"", "abc"}, {"'abc'", "abc"}, {"'abc\"", "abc"}, {"\"\"", ""},  {"\"", "\""},
        {"", ""},           {"abc\"", "abc\""}, {"\"abc", "\"abc"}, {"'a'b'", "a'b"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        strip_quotes(text.data());
        // Compared through c_str() because stripping moves the terminator without changing the
        // size that the std::string knows.
        EXPECT_STREQ(text.c_str(), c.stripped) << c.text;
    }
    char out[32];
    EXPECT_STREQ(drop_quote_chars("a`b\"c'd", out), "abc'd");
    char in_place[] = "\"`x`\"";
    EXPECT_STREQ(drop_quote_chars(in_place, in_place), "x");
}

// The start marker belongs to the result, the end marker does not. In "xx[abc]yy" the markers are
// 4 characters apart, so capacity 5 is enough and 4 gives an empty output. An empty start marker
// matches at the beginning of the text.
TEST(TextBetween, FromStartMarkerToEndMarker) {
    struct {
        const char* text;
        int capacity;
        const char* start;
        const char* end;
        const char* expected;
    } const cases[] = {
        {"xx[abc]yy", 10, "[", "]", "[abc"},
        {"xx[abc]yy", 5, "[", "]", "[abc"},
        {"xx[abc]yy", 4, "[", "]", ""},  // the distance must be below capacity
        {"]x[abc]", 10, "[", "]", "[abc"},  // the end marker after the start
        {"xx[abc", 10, "[", "]", ""},
        {"abc", 10, "", "c", "ab"},
        {"abc", 10, "b", "", ""},
        {"<<a>>", 10, "<<", ">>", "<<a"},
    };
    for (const auto& c : cases) {
        guarded_output out(c.capacity);
        text_between(c.text, out.data(), out.capacity(), c.start, c.end);
        EXPECT_EQ(out.text(), c.expected) << c.text;
        EXPECT_TRUE(out.guard_intact()) << c.text;
    }
}

// Copies the first n outputs into strings, so a whole list is compared at once and a failure
// prints all of it.
std::vector<std::string> texts(char (*outs)[32], int n) {
    std::vector<std::string> result;
    for (int i = 0; i < n; ++i) result.emplace_back(outs[i]);
    return result;
}

TEST(SplitFields, FixedOutputLists) {
    using fields = std::vector<std::string>;
    char o[10][32];
    // Refills all outputs before each call, so nothing from the previous case can pass for a
    // result.
    const auto five = [&](const char* text, const char* separator) {
        for (auto& field : o) std::strcpy(field, "old");
        return split_fields5(text, separator, o[0], o[1], o[2], o[3], o[4]);
    };
    EXPECT_EQ(five("x;y;z", ";"), 3);
    EXPECT_EQ(texts(o, 5), (fields{"x", "y", "z", "", ""}));
    EXPECT_EQ(five("xyz", ";"), 1);
    EXPECT_EQ(texts(o, 5), (fields{"xyz", "", "", "", ""}));
    // The separator at the end opens one more, empty field here; split_into below does not count
    // it.
    EXPECT_EQ(five("x;", ";"), 2);
    EXPECT_EQ(texts(o, 5), (fields{"x", "", "", "", ""}));
    EXPECT_EQ(five(";;", ";"), 3);
    EXPECT_EQ(five("", ";"), 1);
    // More fields than outputs: the last output takes the fifth field only.
    EXPECT_EQ(five("a;b;c;d;e;f;g", ";"), 5);
    EXPECT_EQ(texts(o, 5), (fields{"a", "b", "c", "d", "e"}));
    // An empty separator separates nothing.
    EXPECT_EQ(five("a;b", ""), 0);
    EXPECT_EQ(texts(o, 2), (fields{"a;b", ""}));

    // A missing output passes its field on to the next given one.
    for (auto& field : o) std::strcpy(field, "old");
    // The "b" meant for the missing second output goes to o[2], and "c" skips the missing fourth
    // and goes to o[4]. The cells not passed in keep "old".
    EXPECT_EQ(split_fields5("a;b;c", ";", o[0], nullptr, o[2], nullptr, o[4]), 3);
    EXPECT_EQ(texts(o, 5), (fields{"a", "old", "b", "old", "c"}));
    for (auto& field : o) std::strcpy(field, "old");
    // Without a first output no field is stored and the result is 0, but the outputs that were
    // given are still emptied.
    EXPECT_EQ(split_fields5("a;b", ";", nullptr, o[1], o[2], o[3], o[4]), 0);
    EXPECT_EQ(texts(o, 3), (fields{"old", "", ""}));

    for (auto& field : o) std::strcpy(field, "old");
    EXPECT_EQ(split_fields10("1,2,3,4,5,6,7,8,9,10,11", ",", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8],
                             o[9]),
              10);
    EXPECT_EQ(texts(o, 10), (fields{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    // The outputs are deliberately not refilled: the "3" left in o[2] by the call above must be
    // cleared.
    EXPECT_EQ(split_fields10("1,2", ",", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9]), 2);
    EXPECT_EQ(texts(o, 3), (fields{"1", "2", ""}));
}

TEST(SplitFields, IntoAnArray) {
    using fields = std::vector<std::string>;
    char o[5][32];
    char* outs[5] = {o[0], o[1], o[2], o[3], o[4]};
    const auto split = [&](const char* text, const char* separator, int count) {
        for (auto& field : o) std::strcpy(field, "old");
        return split_into(text, separator, outs, count);
    };
    EXPECT_EQ(split("x;y;", ";", 5), 2);  // a trailing separator adds no field
    EXPECT_EQ(texts(o, 5), (fields{"x", "y", "", "", ""}));
    EXPECT_EQ(split(";x", ";", 5), 2);
    EXPECT_EQ(texts(o, 2), (fields{"", "x"}));
    // Only the outputs within count are touched, so the third one keeps "old", while unused
    // outputs within count are emptied.
    EXPECT_EQ(split("x;y;z", ";", 2), 2);  // z is dropped
    EXPECT_EQ(texts(o, 3), (fields{"x", "y", "old"}));
    EXPECT_EQ(split("x;;z", ";", 5), 3);
    EXPECT_EQ(texts(o, 3), (fields{"x", "", "z"}));
    EXPECT_EQ(split("xyz", ";", 5), 1);
    EXPECT_EQ(split("", ";", 5), 1);
    EXPECT_EQ(texts(o, 2), (fields{"", ""}));
    // Unlike split_fields5, which returns 0 here, the undivided text counts as one field.
    EXPECT_EQ(split("a;b", "", 5), 1);
    EXPECT_EQ(texts(o, 1), (fields{"a;b"}));
    EXPECT_EQ(split("a;b", ";", 0), 0);
    EXPECT_EQ(texts(o, 1), (fields{"old"}));
}

// The result is the start of the rightmost match, and matches may overlap: "aa" in "aaa" is found
// at 1. An empty search text is found at the text's end, and one longer than the text is not
// found.
TEST(LastIndexOf, Positions) {
    EXPECT_EQ(last_index_of("ab", "abab"), 2);
    EXPECT_EQ(last_index_of("ab", "ab"), 0);
    EXPECT_EQ(last_index_of("ba", "abab"), 1);
    EXPECT_EQ(last_index_of("x", "abab"), -1);
    EXPECT_EQ(last_index_of("ababab", "abab"), -1);
    EXPECT_EQ(last_index_of("", "abab"), 4);
    EXPECT_EQ(last_index_of("", ""), 0);
    EXPECT_EQ(last_index_of("a", ""), -1);
    EXPECT_EQ(last_index_of("aa", "aaa"), 1);
}

TEST(SearchRecords, BinarySearchOverFixedRecords) {
    // Records of 6 bytes: a one-byte tag, a three-letter key, two more bytes.
    const char table[] = "#AAA..#CCC..#EEE..#GGG..#III..";
    const int last = 4;
    struct {
        const char* key;
        int expected;
    } const cases[] = {
        {"AAA", 0}, {"CCC", 1}, {"EEE", 2}, {"GGG", 3}, {"III", 4}, {"BBB", -1},
        {"000", -1}, {"ZZZ", -1}, {"HHH", -1}, {"EEEX", 2},  // only key_length characters count
    };
    for (const auto& c : cases) EXPECT_EQ(search_records(1, table, 3, 6, last, c.key), c.expected) << c.key;
    // One record.
    EXPECT_EQ(search_records(1, table, 3, 6, 0, "AAA"), 0);
    EXPECT_EQ(search_records(1, table, 3, 6, 0, "000"), -1);
    EXPECT_EQ(search_records(1, table, 3, 6, 0, "BBB"), -1);
    // No records: nothing is read.
    EXPECT_EQ(search_records(1, nullptr, 3, 6, -1, "AAA"), -1);
    // Every key of a longer table is found, and every key between them is not.
    std::vector<char> big;
    for (int i = 0; i < 1000; ++i) {
        char record[16];
        std::snprintf(record, sizeof record, "%05d|", i * 2);
        big.insert(big.end(), record, record + 6);
    }
    for (int i = 0; i < 1000; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "%05d", i * 2);
        ASSERT_EQ(search_records(0, big.data(), 5, 6, 999, key), i);
        std::snprintf(key, sizeof key, "%05d", i * 2 + 1);
        ASSERT_EQ(search_records(0, big.data(), 5, 6, 999, key), -1);
    }
}

}  // namespace
}  // namespace velkor
