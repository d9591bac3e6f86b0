// The compressor, the block encoder, the decoder and its tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/arc_format.h"
#include "archive/block_encoder.h"
#include "archive/decode_table.h"
#include "platform/codepage.h"
#include "platform/w1250.h"
#include "tests/archive/arc_test_support.h"

namespace velkor::test {
namespace {

using namespace std::string_literals;

// Bytes whose literals have Fibonacci frequencies, shuffled so that matches
// stay rare: their Huffman code needs more than 16 bits.
std::string fibonacci_bytes() {
    std::string s;
    std::uint32_t a = 1, b = 1;
    for (int sym = 0; sym < 24; ++sym) {
        s.append(a, static_cast<char>(sym * 10));
        const std::uint32_t c = a + b;
        a = b;
        b = c;
        if (s.size() > 40000) break;
    }
    const std::string r = random_bytes(s.size() * 4, 11);
    for (std::size_t i = s.size() - 1; i > 0; --i) {
        const std::size_t j = (static_cast<unsigned char>(r[4 * i]) << 8 | static_cast<unsigned char>(r[4 * i + 1]) |
                               static_cast<std::size_t>(static_cast<unsigned char>(r[4 * i + 2])) << 16) % (i + 1);
        std::swap(s[i], s[j]);
    }
    return s;
}

TEST(ArcCodec, RoundTrips) {
    struct Case {
        const char* what;
        std::string data;
        bool stored;
    } cases[] = {
        {"empty", "", true},
        {"one byte", "x", true},
        {"257 equal bytes", std::string(257, 'z'), false},
        {"text", text_bytes(50000), false},
        {"binary pattern", [] {
             std::string s;
             for (int i = 0; i < 30000; ++i) s += static_cast<char>((i * i) >> 3 ^ i);
             return s;
         }(), false},
        {"random", random_bytes(20000, 1), true},
        {"exactly one window", text_bytes(4096), false},
        {"the first read and one byte", text_bytes(4353), false},
        {"the window moved once, to the byte", text_bytes(8192 + 4096), false},
        {"longer than two windows", text_bytes(8193) + random_bytes(300, 2) + text_bytes(9000), false},
        {"long runs", std::string(70000, '\0') + std::string(5000, 'a') + std::string(300, 'b'), false},
        {"matches near the window's reach", [] {
             const std::string block = random_bytes(4095, 5);
             return block + block + block.substr(0, 1000);
         }(), false},
        {"codes over 16 bits", fibonacci_bytes(), false},
        {"more than one block", text_bytes(200000) + random_bytes(70000, 9), false},
        // Tar headers and gzip data whose main code one adjustment cannot
        // bring within 16 bits.
        {"lengths beyond one adjustment",
         read_file(std::filesystem::path(VELKOR_TEST_DATA) / "block-lengths-64k.bin"), false},
    };
    for (const Case& c : cases) {
        bool stored = false;
        const std::string stream = compress_bytes(c.data, &stored);
        EXPECT_EQ(stored, c.stored) << c.what;
        if (stored) continue;
        EXPECT_LT(stream.size(), c.data.size()) << c.what;
        std::string error;
        const std::string back = expand_bytes(stream, static_cast<std::uint32_t>(c.data.size()), &error);
        EXPECT_EQ(error, "") << c.what;
        EXPECT_TRUE(back == c.data) << c.what << ": " << back.size() << " bytes back of " << c.data.size();
    }
}

TEST(ArcCodec, EqualBytesAreOneLiteralAndOneLongMatch) {
    // 16 bits size 2; code lengths 0 0 1, zero field 0, 1; 510 main lengths
    // (len 1, 508 zeros, len 1); position table: single symbol 0; literal 0,
    // match 256 at position 0; the byte completed with zeros.
    const std::string stream = compress_bytes(std::string(257, '\0'));
    EXPECT_EQ(hex(stream), "00 02 20 04 3F EB D1 00 40");
}

TEST(ArcCodec, ShortRepeatsAreLiteralsAndMatchesEndAtTheEnd) {
    // "abXab" has only a two-byte repeat; "abcab" + "c" ends in a match of 3.
    for (const std::string& s : {"abXabYab"s, "abcdefabc"s, "xyzxyzxyzxyzxyzxyzxyzxyz"s}) {
        const std::string data = s + s;
        bool stored = false;
        const std::string stream = compress_bytes(data, &stored);
        if (!stored) {
            EXPECT_EQ(expand_bytes(stream, static_cast<std::uint32_t>(data.size())), data) << s;
        }
    }
}

TEST(ArcEncoder, LengthLimiting) {
    auto lengths = [](std::vector<int> v) { return std::vector<std::uint8_t>(v.begin(), v.end()); };
    std::vector<int> a, a_done, b, b_done, c, c_done;
    for (int l = 1; l <= 16; ++l) a.push_back(l);
    a.push_back(17);
    a.push_back(17);
    for (int l = 1; l <= 14; ++l) a_done.push_back(l);
    a_done.insert(a_done.end(), 4, 16);
    for (int l = 1; l <= 14; ++l) b.push_back(l);
    b.push_back(16);
    b.insert(b.end(), 6, 17);
    for (int l = 1; l <= 13; ++l) b_done.push_back(l);
    b_done.insert(b_done.end(), 8, 16);
    for (int l = 1; l <= 14; ++l) c.push_back(l);
    c.push_back(16);
    c.push_back(16);
    c.insert(c.end(), 4, 17);
    // One adjustment would leave space over; the lengths are limited anew
    // instead: the 14 moves down to 15, the 17s up to 16.
    for (int l = 1; l <= 13; ++l) c_done.push_back(l);
    c_done.push_back(15);
    c_done.insert(c_done.end(), 6, 16);

    for (auto [in, out] : {std::pair{a, a_done}, std::pair{b, b_done}, std::pair{c, c_done}}) {
        std::vector<std::uint8_t> len = lengths(in);
        std::vector<std::uint16_t> code(len.size());
        assign_codes(static_cast<int>(len.size()), len.data(), code.data());
        EXPECT_EQ(len, lengths(out));
        // The limited code is complete: a decoding table accepts it.
        std::uint16_t table[4096];
        tree_links tree;
        EXPECT_NO_THROW(build_table(static_cast<int>(len.size()), len.data(), 12, table, tree));
    }
    // Lengths that no tree gives (three codes of one bit) stay an error.
    std::uint8_t len[] = {1, 1, 1};
    std::uint16_t code[3];
    try {
        assign_codes(3, len, code);
        ADD_FAILURE() << "no error";
    } catch (const arc_error& e) {
        EXPECT_EQ(std::string(e.message), "Belső hiba."_w1250);
    }
}

TEST(ArcEncoder, CanonicalCodes) {
    std::uint8_t len[] = {2, 1, 3, 3, 0};
    std::uint16_t code[5];
    assign_codes(5, len, code);
    EXPECT_EQ(code[1], 0b0);
    EXPECT_EQ(code[0], 0b10);
    EXPECT_EQ(code[2], 0b110);
    EXPECT_EQ(code[3], 0b111);
}

// A block with hand-made tables: code lengths written with put_bits, as a
// hostile or a foreign encoder could write them.
struct bits {
    std::string bytes;
    int used = 0;
    bits& put(int n, unsigned v) {
        for (int i = n - 1; i >= 0; --i) {
            if (used % 8 == 0) bytes += '\0';
            if ((v >> i) & 1) bytes.back() = static_cast<char>(bytes.back() | (0x80 >> (used % 8)));
            ++used;
        }
        return *this;
    }
};

std::string expand_error(const bits& b, std::uint32_t size = 10) {
    std::string error;
    expand_bytes(b.bytes, size, &error);
    return error;
}

TEST(ArcDecoder, SingleSymbolTablesTakeNoBits) {
    // Size 3, code-length table empty, main table: symbol 'q' only, positions: 0.
    bits b;
    b.put(16, 3).put(5, 0).put(5, 0).put(9, 0).put(9, 'q').put(4, 0).put(4, 0);
    std::string error;
    EXPECT_EQ(expand_bytes(b.bytes, 3, &error), "qqq");
    EXPECT_EQ(error, "");
}

TEST(ArcDecoder, DeclaredSizesAreHonoured) {
    // Symbols 'a' (code 0) and 'b' (code 1), four of them: b a b b.
    bits ab;
    ab.put(16, 4).put(5, 4).put(3, 0).put(3, 0).put(3, 1).put(2, 0).put(3, 1);  // code lengths: 2 and 3 have length 1
    ab.put(9, 99);                                                             // main lengths up to 'b'
    ab.put(1, 0).put(9, 97 - 20);                                              // 97 zeros
    ab.put(1, 1).put(1, 1);                                                    // 'a' and 'b': length 1
    ab.put(4, 0).put(4, 0);
    ab.put(1, 1).put(1, 0).put(1, 1).put(1, 1);
    // 'x' and a match of 5 at position 0.
    bits x6;
    x6.put(16, 2).put(5, 4).put(3, 0).put(3, 0).put(3, 1).put(2, 0).put(3, 1);
    x6.put(9, 259).put(1, 0).put(9, 'x' - 20).put(1, 1).put(1, 0).put(9, 258 - 'x' - 1 - 20).put(1, 1);
    x6.put(4, 0).put(4, 0);
    x6.put(1, 0).put(1, 1);
    // 65535 matches of 256 bytes that take no bits at all, in a stream of
    // seven bytes that declares 256 MiB (or 4 GiB: the same bits).
    bits free_matches;
    free_matches.put(16, 0xFFFF).put(5, 0).put(5, 0).put(9, 0).put(9, 509).put(4, 0).put(4, 0);
    const std::string damaged = "Hibás tömörített adat!"_w1250;
    const struct {
        const char* what;
        const bits& stream;
        std::uint32_t size;
        std::string out, error;
    } cases[] = {
        {"all its symbols", ab, 4, "babb", ""},
        {"fewer than its symbols", ab, 3, "bab", ""},
        {"a match cut at the size", x6, 3, "xxx", ""},
        // The next block header would be read from bits past the data.
        {"more than its symbols", ab, 8, "", damaged},
        // What the block holds at most: whole buffers of it may go out first.
        {"256 MiB from seven bytes", free_matches, 1u << 28, std::string(0xFFFFu * 256, '\0'), damaged},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::string out = expand_bytes(c.stream.bytes, c.size, &error);
        if (c.error.empty()) EXPECT_TRUE(out == c.out) << c.what << ": " << out.size() << " bytes";
        else EXPECT_TRUE(out == c.out.substr(0, out.size())) << c.what << ": " << out.size() << " bytes";
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(ArcDecoder, PositionZeroRepeatsThePreviousByte) {
    // Main: 'x' and the match of 5 (symbol 258) at length 1; positions: single 0.
    bits b;
    b.put(16, 2).put(5, 4).put(3, 0).put(3, 0).put(3, 1).put(2, 0).put(3, 1);
    b.put(9, 259).put(1, 0).put(9, 'x' - 20).put(1, 1).put(1, 0).put(9, 258 - 'x' - 1 - 20).put(1, 1);
    b.put(4, 0).put(4, 0);
    b.put(1, 0).put(1, 1);
    std::string error;
    EXPECT_EQ(expand_bytes(b.bytes, 6, &error), "xxxxxx");
    EXPECT_EQ(error, "");
}

TEST(ArcDecoder, TableErrors) {
    struct Case {
        std::vector<std::uint8_t> lengths;
        const char* error;  // nullptr: valid
    } cases[] = {
        {{1, 2, 3, 3}, nullptr},
        {{1, 1, 1}, nullptr},  // the third is never reached
        {{1}, "Tábla hiba (2)"},
        {{2, 2, 2}, "Tábla hiba (2)"},
        {{0, 0, 0}, "Tábla hiba (2)"},
        {{9, 9, 1, 2, 3, 4, 5, 6, 7, 8, 10, 10}, nullptr},  // codes past the table's bits
    };
    for (const Case& c : cases) {
        // In the code-length alphabet's place: 19 symbols.
        std::vector<std::uint8_t> lengths = c.lengths;
        lengths.resize(arc_len_symbols);
        std::uint16_t table[256];
        tree_links tree;
        std::string error;
        try {
            build_table(arc_len_symbols, lengths.data(), 8, table, tree);
        } catch (const arc_error& e) {
            error = e.message;
        }
        EXPECT_EQ(error, c.error ? platform::utf8_to_ansi(c.error) : "") << c.lengths.size();
    }
    // More tree nodes than the alphabet allows.
    std::uint8_t one[] = {1};
    std::uint16_t small[256];
    tree_links tree;
    try {
        build_table(1, one, 8, small, tree);
        ADD_FAILURE() << "no error";
    } catch (const arc_error& e) {
        EXPECT_EQ(std::string(e.message), "Tábla hiba (3)"_w1250);
    }
    // Lengths 1, 1, 1: the table holds the first two symbols.
    std::uint8_t len[] = {1, 1, 1};
    std::uint16_t table[256];
    build_table(3, len, 8, table, tree);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[255], 1);
}

TEST(ArcDecoder, HostileTablesEndInTheirMessages) {
    const std::string past = "Tábla hiba (1)"_w1250;
    struct Case {
        const char* what;
        bits stream;
        std::string error;
    } cases[] = {
        {"code-length count above 19", bits().put(16, 1).put(5, 20), past},
        {"code-length single symbol above 18", bits().put(16, 1).put(5, 0).put(5, 25), past},
        {"main count above 510", bits().put(16, 1).put(5, 0).put(5, 3).put(9, 511), past},
        {"main single symbol above 509", bits().put(16, 1).put(5, 0).put(5, 0).put(9, 0).put(9, 510), past},
        {"zero run past 510",
         bits().put(16, 1).put(5, 0).put(5, 2).put(9, 510).put(9, 400).put(9, 100), past},
        {"position count above 13",
         bits().put(16, 1).put(5, 0).put(5, 0).put(9, 0).put(9, 'a').put(4, 14), past},
        {"position single symbol above 12",
         bits().put(16, 1).put(5, 0).put(5, 0).put(9, 0).put(9, 'a').put(4, 0).put(4, 13), past},
        {"code-length lengths leave space",
         bits().put(16, 1).put(5, 2).put(3, 1).put(3, 0), "Tábla hiba (2)"_w1250},
        {"length of all ones", bits().put(16, 1).put(5, 1).put(16, 0xFFFF).put(16, 0xFFFF), "Tábla hiba (2)"_w1250},
    };
    for (const Case& c : cases) EXPECT_EQ(expand_error(c.stream), c.error) << c.what;
}

}  // namespace
}  // namespace velkor::test
