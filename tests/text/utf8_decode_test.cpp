/*
 * Pins down how UTF-8 and UTF-16 text becomes single-byte text, and how strictly is_utf8 judges
 * its input. The decoders are lenient: they drop characters without a single-byte form, pass over
 * malformed sequences and end the output with a zero byte that the returned length leaves out. The
 * tables give input and expected bytes, and the conversions also run with one buffer as both
 * source and target. The code point lookup at the end shows the mapping alone.
 */
#include "text/utf8_decode.h"

#include "text/utf16_decode.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace velkor {
namespace {

// The buffer has room for one output byte per input byte plus the terminator. It is filled with
// 0x55 so that the check of out[n] passes only if the decoder wrote the zero itself.
std::string decode(const std::string& in) {
    std::string out(in.size() + 1, '\x55');
    const std::size_t n = utf8_to_single_byte(out.data(), in.data(), in.size());
    EXPECT_EQ(out[n], '\0');
    out.resize(n);
    return out;
}

TEST(Utf8Decode, Cases) {
    struct { std::string in, out; } cases[] = {
        {"\xC3\xA1rv\xC3\xADzt\xC5\xB1r\xC5\x91", "\xE1rv\xEDzt\xFBr\xF5"},
        {"\xEF\xBB\xBF<", "<"},                     // byte-order mark dropped
        {"abc\xC3", "abc"},                          // cut sequence stops decoding
        {"\xE2\x82\xAC" "a\xE2\x82", "\xA4" "a"},    // ... also for longer ones
        {"\xC3\x41" "b", "b"},                       // bad continuation eats its bytes
        {"\xE2\x82\xAC", "\xA4"},
        {"\xF0\x9F\x98\x80!", "!"},                  // no single-byte form
        {"\x80\x41", "\x41"},                        // stray continuation
        {"\xFE\xFF" "a", "a"},
        {"\xC1\x81", "A"},                           // overlong forms are taken
        {std::string("\xC0\x80x", 3), std::string("\0x", 2)},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\xC5\x90\xC5\x92\xC5\x93\xC5\xA0\xC5\xA1\xC5\xB0\xC5\xB8\xC5\xBD\xC5\xBE",
         "\xD5\xBC\xBD\xA6\xA8\xDB\xBE\xB4\xB8"},
        {"\xC4\x8D", ""},                            // č has no form here
        {"\xFC\x80\x80\x80\x81\x81" "z", "Az"},       // six-byte overlong 'A'
        {"\xF8\x80\x80\x81\x81" "z", "Az"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.in), c.out) << test::hex(c.in);
}

// Decoding over the source works because a sequence gives at most one byte, so writing cannot
// overtake reading. Here 13 bytes shrink to 9, and what lies after the first n is not compared.
TEST(Utf8Decode, InPlace) {
    std::string text = "\xC3\xA1rv\xC3\xADzt\xC5\xB1r\xC5\x91";
    const std::size_t n = utf8_to_single_byte(text.data(), text.data(), text.size());
    EXPECT_EQ(text.substr(0, n), "\xE1rv\xEDzt\xFBr\xF5");
}

// This check is stricter than the decoder: C1 81 decodes to "A" above, yet as an overlong form it
// is not well formed here.
TEST(Utf8Decode, WellFormed) {
    struct {
        std::string text;
        bool well_formed;
    } cases[] = {
        {"", true},
        {"plain ASCII text, longer than a word", true},
        {"\xC3\xA1rv\xC3\xADzt\xC5\xB1r\xC5\x91 t\xC3\xBCk\xC3\xB6rf\xC3\xBAr\xC3\xB3g\xC3\xA9p", true},
        {"\xEF\xBB\xBF\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\xED\x9F\xBF", true},
        {"abc\xC3", false},              // cut off by the end
        {"\xE2\x82", false},
        {"\x80" "a", false},             // stray continuation
        {"\xC3\x41", false},            // bad continuation
        {"\xC0\x80", false},            // overlong forms
        {"\xC1\x81", false},
        {"\xE0\x80\xAF", false},
        {"\xF0\x80\x80\xAF", false},
        {"\xED\xA0\x80", false},        // a surrogate
        {"\xF4\x90\x80\x80", false},    // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", false},
        {"\xFE", false},
        {"0123456\xE9t\xF5", false},     // Windows-1250 after a word of ASCII
    };
    for (const auto& c : cases) EXPECT_EQ(is_utf8(c.text.data(), c.text.size()), c.well_formed) << test::hex(c.text);
}

TEST(Utf16Decode, Cases) {
    struct {
        std::string in;
        bool big_endian;
        std::string out;
    } cases[] = {
        {std::string("<\0\x51\x01\xAC\x20", 6), false, "<\xF5\xA4"},     // < ő €
        {std::string("\0<\x01\x51\x20\xAC", 6), true, "<\xF5\xA4"},
        {std::string("\xFF\xFEx\0", 4), false, "x"},                        // the byte-order mark dropped
        {std::string("\x3D\xD8\x00\xDEx\0", 6), false, "x"},              // a pair: no single-byte form
        {std::string("\x00\xD8x\0\x00\xDCy\0", 8), false, "xy"},          // lone surrogates
        {std::string("x\0y", 3), false, "x"},                                 // an odd last byte
        {std::string("\x00\xD8", 2), false, ""},
        {std::string("a\0\0\0b\0", 6), false, std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        // Two input bytes give at most one output byte, plus one for the terminator. For the
        // three-byte case that is 3 / 2 + 1 = 2: "x" and the zero.
        std::string out(c.in.size() / 2 + 1, '\x55');
        const std::size_t n = utf16_to_single_byte(out.data(), c.in.data(), c.in.size(), c.big_endian);
        EXPECT_EQ(out[n], '\0');
        EXPECT_EQ(out.substr(0, n), c.out) << test::hex(c.in);
        // The second run converts within a copy of the input and must return the same length and
        // text as the first.
        std::string in_place = c.in + '\x55';
        EXPECT_EQ(utf16_to_single_byte(in_place.data(), in_place.data(), c.in.size(), c.big_endian), n);
        EXPECT_EQ(in_place.substr(0, n), c.out);
    }
}

// 256 means that no byte exists, which a caller can tell from a real result because bytes end at
// 255. Code point 256 itself gets that answer too, so it is not an identity mapping. 0x151 maps to
// the byte 0xF5.
TEST(Utf8Decode, CodePointTable) {
    EXPECT_EQ(code_point_to_byte(0), 0u);
    EXPECT_EQ(code_point_to_byte(255), 255u);
    EXPECT_EQ(code_point_to_byte(0x151), 0xF5u);
    EXPECT_EQ(code_point_to_byte(0x20AC), 0xA4u);
    EXPECT_EQ(code_point_to_byte(256), 256u);
    EXPECT_EQ(code_point_to_byte(0xFEFF), 256u);
    EXPECT_EQ(code_point_to_byte(0xD800), 256u);
}

}  // namespace
}  // namespace velkor
