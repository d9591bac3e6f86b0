// The compression levels: every level's stream decodes, through the module's
// decoder and through the reference decoder, to the bytes it was made of;
// its bytes do not depend on the threads; the best level is never larger
// than the exact compressor; the command line and the library take them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/level_parse.h"
#include "archive/segment_pool.h"
#include "platform/w1250.h"
#include "tests/archive/arc_test_support.h"
#include "tests/archive/reference_expand.h"

namespace velkor::test {
namespace {

constexpr std::size_t segment = 256 * 1024;

// The member stream of `data` at `level`, its segments on `threads` threads
// (1: no pool).
packed_member pack(int level, const std::string& data, unsigned threads = 1) {
    std::unique_ptr<segment_pool> pool;
    if (threads > 1) pool = std::make_unique<segment_pool>(threads);
    compressor packer(level, pool.get());
    return compress_with([&](member_input& in, byte_sink& out) { return packer.compress_member(in, out, nullptr); },
                         data);
}

struct input {
    const char* what;
    std::string data;
};

std::vector<input> inputs() {
    return {
        {"257 equal bytes", std::string(257, 'z')},
        {"text", text_bytes(50000)},
        {"long runs", std::string(70000, '\0') + std::string(5000, 'a') + std::string(300, 'b')},
        {"matches at the window's reach", [] {
             const std::string block = random_bytes(4096, 5);
             return block + block + block.substr(0, 1000);
         }()},
        {"one segment", text_bytes(segment)},
        {"one byte past a segment", text_bytes(segment + 1)},
        {"several segments, mixed", text_bytes(200000) + random_bytes(10000, 9) + text_bytes(100000)},
        {"code lengths beyond one adjustment",
         read_file(std::filesystem::path(VELKOR_TEST_DATA) / "block-lengths-64k.bin")},
    };
}

TEST(ArcLevels, EveryLevelDecodesThroughBothDecoders) {
    const std::vector<input> cases = inputs();
    for (int level = arc_fastest_level; level <= arc_best_level; ++level) {
        for (const input& c : cases) {
            const packed_member m = pack(level, c.data);
            ASSERT_FALSE(m.stored) << level << " " << c.what;
            EXPECT_LT(m.stream.size(), c.data.size()) << level << " " << c.what;
            EXPECT_EQ(m.size, c.data.size()) << level << " " << c.what;
            EXPECT_EQ(m.crc, crc16_of(c.data)) << level << " " << c.what;
            std::string error;
            const std::string back = expand_bytes(m.stream, m.size, &error);
            EXPECT_EQ(error, "") << level << " " << c.what;
            EXPECT_TRUE(back == c.data) << level << " " << c.what;
            std::string reference;
            EXPECT_NO_THROW(reference = reference::expand(m.stream, m.size)) << level << " " << c.what;
            EXPECT_TRUE(reference == c.data) << level << " " << c.what;
        }
    }
}

TEST(ArcLevels, WhatDoesNotCompressIsStored) {
    for (const int level : {1, 6, 9})
        for (const std::string& data : {std::string(), std::string("x"), random_bytes(20000, 1),
                                        random_bytes(3 * segment, 2)})
            EXPECT_TRUE(pack(level, data).stored) << level << " " << data.size();
}

// The second copy of random bytes, in the next segment, costs next to
// nothing: it is found in the history carried over.
TEST(ArcLevels, MatchesReachIntoThePreviousSegment) {
    const std::string repeat = random_bytes(3000, 7);
    const std::string once = text_bytes(100000) + random_bytes(segment - 101500, 8) + repeat;
    for (const int level : {1, 4, 9}) {  // a greedy, a lazy and an optimal parse
        const packed_member m = pack(level, once + repeat);
        ASSERT_FALSE(m.stored) << level;
        EXPECT_LT(m.stream.size(), pack(level, once).stream.size() + 200) << level;
    }
}

TEST(ArcLevels, TheThreadsChangeNoByte) {
    const std::string data = text_bytes(350000) + random_bytes(70000, 9) + std::string(150000, 'r') + text_bytes(9000);
    for (const int level : {1, 4, 9}) {  // a greedy, a lazy and an optimal parse
        const packed_member alone = pack(level, data);
        for (const unsigned threads : {2u, 4u}) {
            const packed_member together = pack(level, data, threads);
            EXPECT_EQ(together.stored, alone.stored) << level << " " << threads;
            EXPECT_TRUE(together.stream == alone.stream) << level << " " << threads;
        }
    }
}

// The best level parses for the fewest bits, so it never loses to the exact
// compressor, and on text it wins.
TEST(ArcLevels, TheBestLevelIsNoLargerThanTheExactCompressor) {
    for (const input& c : inputs()) {
        const std::string exact = compress_bytes(c.data);
        EXPECT_LE(pack(arc_best_level, c.data).stream.size(), exact.size()) << c.what;
    }
    const std::string text = text_bytes(200000);
    EXPECT_LT(pack(arc_best_level, text).stream.size(), compress_bytes(text).size() * 99 / 100);
}

// The reference decoder reads the exact compressor's streams too, and
// refuses a stream that breaks the format.
TEST(ArcLevels, TheReferenceDecoderReadsTheExactCompressor) {
    const std::string data = text_bytes(100000) + random_bytes(2000, 4) + std::string(9000, 'q');
    EXPECT_TRUE(reference::expand(compress_bytes(data), static_cast<std::uint32_t>(data.size())) == data);
    std::string cut = compress_bytes(data);
    cut.resize(cut.size() / 2);
    EXPECT_THROW(reference::expand(cut, static_cast<std::uint32_t>(data.size())), std::runtime_error);
}

class ArcLevelCommands : public ::testing::Test, public arc_fixture {};

// A and R at a level write an archive that X and P give back; a level out
// of range is a bad command.
TEST_F(ArcLevelCommands, AddedAtALevelExtractsAsAdded) {
    const std::string big = text_bytes(400000) + std::string(100000, 'q');
    const std::string small = text_bytes(3000);
    write_file(file("big.txt"), big);
    write_file(file("small.txt"), small);
    for (const int level : {1, 5, 9}) {
        std::filesystem::remove(file("a.arc"));
        arc_options options = quiet();
        options.level = level;
        options.threads = 4;
        ASSERT_EQ(run({"a", "a.arc", "big.txt", "small.txt"}, options), 1) << level;
        ASSERT_EQ(run({"r", "a.arc", "*"}, options), 1) << level;
        std::filesystem::remove(file("big.txt"));
        std::filesystem::remove(file("small.txt"));
        ASSERT_EQ(run({"x", "a.arc", "*"}), 1) << level;
        EXPECT_TRUE(read_file(file("big.txt")) == big) << level;
        EXPECT_TRUE(read_file(file("small.txt")) == small) << level;
        EXPECT_TRUE(errors().empty()) << level;
    }
    for (const int level : {-1, 10}) {
        arc_options options = quiet();
        options.level = level;
        EXPECT_EQ(run({"a", "b.arc", "small.txt"}, options), 0) << level;
        EXPECT_EQ(last_error(), "Hibás parancs: 1"_w1250) << level;
    }
}

}  // namespace
}  // namespace velkor::test
