#include "archive/arc_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/arc_stream.h"
#include "archive/testing.h"
#include "platform/w1250.h"
#include "tests/archive/arc_test_support.h"

namespace velkor::test {
namespace {

using namespace std::string_literals;

TEST(ArcCrc, IsCrc16X25) {
    EXPECT_EQ(crc16_of("123456789"), 0x906E);
    // With no input the register keeps its start value 0xFFFF, and the final XOR turns that into
    // 0.
    EXPECT_EQ(crc16_of(""), 0x0000);
    // The eight-byte rounds agree with the byte-wise register at every length.
    const std::string data = random_bytes(100, 3);
    for (std::size_t n = 0; n <= data.size(); ++n) {
        unsigned c = 0xFFFF;
        for (std::size_t i = 0; i < n; ++i) {
            c ^= static_cast<unsigned char>(data[i]);
            // 0x8408 is the polynomial 0x1021 with its bits reversed, as the register takes the
            // low bit first.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0x8408 : c >> 1;
        }
        ASSERT_EQ(crc16_of(data.substr(0, n)), c ^ 0xFFFF) << n;
    }
}

// Reads the headers of an archive image; returns the member names read and
// the error raised ("" when the end mark was reached).
struct header_walk {
    std::vector<std::string> names;
    std::string error;
};

header_walk walk_headers(const std::string& image) {
    scratch_dir dir;
    write_file(dir.path() / "a.arc", image);
    arc_stream archive;
    header_walk w;
    if (!archive.open(dir.file("a.arc").c_str(), arc_stream::access::read)) {
        w.error = "cannot open";
        return w;
    }
    arc_header header;
    try {
        while (arc_read_header(archive, header)) {
            // Noted before the data is skipped, so a member whose data or extension list is bad
            // may still be among the names.
            w.names.push_back(header.name);
            // The next header starts only after this member's data; without the skip the loop
            // would read data as a header.
            arc_skip_data(archive, header);
        }
    } catch (const arc_error& e) {
        w.error = e.message;
    }
    return w;
}

const std::string end_mark(2, '\0');

TEST(ArcHeader, EndMarkAloneHasNoMembers) {
    const header_walk w = walk_headers(end_mark);
    EXPECT_TRUE(w.names.empty());
    EXPECT_EQ(w.error, "");
}

TEST(ArcHeader, MemberNameIsTheLoweredBaseName) {
    const std::string image = member_bytes("DIR\\SUB\\File.TXT", 0, "x", 1, 0) +
                              member_bytes("../up/File.TXT", 0, "y", 1, 0) + member_bytes("C:File.TXT", 0, "", 0, 0) +
                              member_bytes("ÁRVÍZ.TXT"_w1250, 0, "", 0, 0) + end_mark;
    const header_walk w = walk_headers(image);
    EXPECT_EQ(w.error, "");
    EXPECT_EQ(w.names, (std::vector<std::string>{"file.txt", "file.txt", "file.txt", "árvíz.txt"_w1250}));
}

TEST(ArcHeader, SizeLimits) {
    struct Case {
        std::size_t name_length;
        bool accepted;
    } cases[] = {{1024, true}, {1025, false}, {0, true}};
    for (const Case& c : cases) {
        const header_walk w = walk_headers(member_bytes(std::string(c.name_length, 'n'), 0, "", 0, 0) + end_mark);
        EXPECT_EQ(w.error, c.accepted ? "" : "Hibás fejléc!"_w1250) << c.name_length;
    }
    // A body too short to hold its fields.
    std::string image(10, '\0');
    image[0] = '\x05';
    EXPECT_EQ(walk_headers(image + end_mark).error, "Hibás fejléc!"_w1250);
}

TEST(ArcHeader, AnyChangedBodyByteFailsTheCheck) {
    const std::string good = member_bytes("name.txt", 1, "", 0, 0x1234) + end_mark;
    // The length word, 18 bytes of fields and the 8 letters of "name.txt" put the end of the body
    // at 28. The loop starts at 2, leaving the length word alone, and goes on through bytes 28 and
    // 29, which follow the body.
    const std::size_t body_end = 2 + 18 + 8;
    for (std::size_t i = 2; i < body_end + 2; ++i) {
        std::string bad = good;
        bad[i] = static_cast<char>(bad[i] ^ 0x01);
        EXPECT_EQ(walk_headers(bad).error, "Hibás fejléc!"_w1250) << i;
    }
}

TEST(ArcHeader, TruncatedArchivesAreBadHeaders) {
    const std::string good = member_bytes("name.txt", 0, "abc", 3, crc16_of("abc")) + end_mark;
    // The cuts leave an empty file, half a length word, part of the body, half of the two bytes
    // after it, half of the empty extension list and, last, half of the end mark.
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{29}, std::size_t{31},
                          good.size() - 1}) {
        EXPECT_EQ(walk_headers(good.substr(0, n)).error, "Hibás fejléc!"_w1250) << n;
    }
}

TEST(ArcHeader, ExtensionListIsSkipped) {
    // With no data the empty list is the last two bytes of the member, which is what lets the
    // resize below remove it.
    std::string first = member_bytes("a", 0, "", 0, 0);
    // Replace the empty list by a word 5, seven bytes, and the closing 0.
    first.resize(first.size() - 2);
    // The word says 5 but seven bytes follow: a reader that skipped only five would take "67" for
    // the next word of the list. The s suffix keeps the zero bytes in the literals.
    first += "\x05\x00"s + "1234567" + "\x00\x00"s;
    // Reading "b" proves that the skip ended exactly where the next member starts.
    const header_walk w = walk_headers(first + member_bytes("b", 0, "", 0, 0) + end_mark);
    EXPECT_EQ(w.error, "");
    EXPECT_EQ(w.names, (std::vector<std::string>{"a", "b"}));
    // A list that runs off the end of the file.
    std::string open_list = member_bytes("a", 0, "", 0, 0);
    open_list.resize(open_list.size() - 2);
    EXPECT_EQ(walk_headers(open_list + "\x05\x00"s + "12").error, "Hibás fejléc!"_w1250);
}

// The time a header is stamped with reads back as it was; the month is
// stored from 0 and the seconds byte carries the daylight-saving flags.
TEST(ArcHeader, MemberTimeReadsTheStamp) {
    arc_header header;
    arc_set_fixed_time(&fixed_stamp());
    arc_stamp_header(header);
    arc_set_fixed_time(nullptr);
    const arc_time t = arc_member_time(header);
    EXPECT_EQ(header.body[3], 30 + 64);  // daylight saving known to be off
    EXPECT_EQ((std::vector<unsigned>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::vector<unsigned>{2026, 12, 20, 10, 15, 30}));
}

}  // namespace
}  // namespace velkor::test
