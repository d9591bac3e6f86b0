// The compressor against the earlier match finder kept in reference_compress:
// the two must write the same bytes for every input, since archives made by
// either are to be identical.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "archive/compress.h"
#include "tests/archive/arc_test_support.h"
#include "tests/archive/reference_compress.h"

namespace velkor::test {
namespace {

// Copies of earlier stretches, some altered, between fresh bytes: matches of
// every length and distance, and leaves and nodes that come and go in every
// order as the window slides.
std::string spliced_bytes(std::size_t n, std::uint32_t seed) {
    std::string s = random_bytes(64, seed);
    // Odd multiplier and + 1: seed 0 starts the generator at 1, not at 0, a state the shifts below
    // would never leave.
    std::uint32_t x = seed * 2654435761u + 1;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    while (s.size() < n) {
        const std::uint32_t r = next();
        // The length comes from the bits above the low eight, so the flags tested in the low bits
        // do not bias it: 1 to 300 when bit 0 is set, else 1 to 12.
        const std::size_t len = 1 + (r >> 8) % (r & 1 ? 300 : 12);
        if (r & 6) {
            // The string already holds 64 bytes, so the modulus is never zero and back stays
            // between 1 and the length so far.
            const std::size_t back = 1 + next() % std::min<std::size_t>(s.size(), 5000);
            // The string grows at each step, so the source moves along and may run into bytes just
            // added: with "abc", back 2 and len 4 this appends "bcbc".
            for (std::size_t i = 0; i < len; ++i) s += s[s.size() - back];
            if (r & 8) s.back() = static_cast<char>(next());
        } else {
            s += random_bytes(len, next());
        }
    }
    // The last piece may overshoot n, and an n below 64 cuts the opening bytes as well.
    s.resize(n);
    return s;
}

// The period must be at least 1: an empty unit would never fill the string.
std::string periodic_bytes(std::size_t n, std::size_t period, std::uint32_t seed) {
    const std::string unit = random_bytes(period, seed);
    std::string s;
    while (s.size() < n) s += unit;
    s.resize(n);
    return s;
}

TEST(ArcFinder, WritesTheSameBytesAsTheReference) {
    struct Case {
        std::string what;
        std::string data;
    };
    std::vector<Case> cases = {
        {"empty", ""},
        {"one byte", "q"},
        {"three bytes", "abc"},
        {"257 equal bytes", std::string(257, 'z')},
        {"long runs", std::string(20000, '\0') + std::string(513, 'a') + "b" + std::string(9000, 'a')},
        {"text over two windows", text_bytes(30000)},
        {"random", random_bytes(12000, 3)},
        {"random then its copy", [] {
             // The second r repeats at distance 4000, the last one at 7000 from the nearest copy,
             // with random bytes between.
             const std::string r = random_bytes(4000, 4);
             return r + r + random_bytes(3000, 5) + r;
         }()},
        {"sparse", [] {
             std::string s(40000, '\0');
             const std::string r = random_bytes(s.size(), 6);
             // The cast keeps the step between 1 and 40 where char is signed; a negative remainder
             // could move i backwards.
             for (std::size_t i = 0; i < s.size(); i += 1 + static_cast<unsigned char>(r[i]) % 40) s[i] = r[i];
             return s;
         }()},
        {"binary pattern", [] {
             std::string s;
             for (int i = 0; i < 30000; ++i) s += static_cast<char>((i * i) >> 3 ^ i);
             return s;
         }()},
        {"a node with a child for every byte value", [] {
             std::string s;
             for (int round = 0; round < 12; ++round)
                 for (int b = 0; b < 256; ++b) s += "node" + std::string(1, static_cast<char>(b ^ round * 37));
             return s;
         }()},
        {"every byte value in turn", [] {
             std::string s;
             // Each full block of 256 holds every value once, XORed with the block number, so the
             // order changes from block to block.
             for (int i = 0; i < 20000; ++i) s += static_cast<char>(i % 256 ^ i / 256);
             return s;
         }()},
    };
    for (std::size_t period : {1, 2, 3, 7, 255, 256, 257, 1000, 4095, 4096, 4097, 5000})
        cases.push_back({"period " + std::to_string(period), periodic_bytes(3 * 8192 + 77, period, 7)});
    for (std::uint32_t seed = 1; seed <= 6; ++seed)
        cases.push_back({"spliced " + std::to_string(seed), spliced_bytes(25000 + 7000 * seed, seed)});
    cases.push_back({"large mixture", text_bytes(70000) + spliced_bytes(60000, 99) + random_bytes(5000, 8) +
                                          periodic_bytes(20000, 33, 9) + text_bytes(30000)});

    // One compressor serves all the cases, so anything a member leaves behind that changes the
    // next one's bytes shows up as a difference.
    compressor packer;
    const compress_function ours = [&](member_input& in, byte_sink& out) {
        return packer.compress_member(in, out, nullptr);
    };
    for (const Case& c : cases) {
        const packed_member want = compress_with(reference::compress_member, c.data);
        const packed_member got = compress_with(ours, c.data);
        EXPECT_EQ(got.stored, want.stored) << c.what;
        EXPECT_EQ(got.crc, want.crc) << c.what;
        EXPECT_EQ(got.size, c.data.size()) << c.what;
        // A different length ends the test here; the contents are then compared as a plain truth
        // value, which keeps binary streams out of the failure message.
        ASSERT_EQ(got.stream.size(), want.stream.size()) << c.what;
        EXPECT_TRUE(got.stream == want.stream) << c.what;
    }
}

}  // namespace
}  // namespace velkor::test
