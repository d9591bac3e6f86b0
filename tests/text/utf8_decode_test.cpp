#include "text/utf8_decode.h"

#include "text/utf16_decode.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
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

// A code point in its UTF-8 form (of the shortest length).
std::string utf8_of(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | c >> 6);
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | c >> 12);
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | c >> 18);
        s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

TEST(Utf8Decode, Cases) {
    struct { std::string in, out; } cases[] = {
        {"\xC3\xA1rv\xC3\xADzt\xC5\xB1r\xC5\x91", "\xE1rv\xEDzt\xFBr\xF5"},
        {"\xEF\xBB\xBF<", "<"},                     // byte-order mark dropped
        {"a\xEF\xBB\xBF" "b", "ab"},                 // wherever it stands
        {"abc\xC3", "abc"},                          // cut sequence stops decoding
        {"\xE2\x82\xAC" "a\xE2\x82", "\x80" "a"},    // ... also for longer ones
        {"\xC3\x41" "b", "b"},                       // bad continuation eats its bytes
        {"\xF0\x9F\x98\x80!", "?!"},                 // no Windows-1250 form: marked
        {"\x80\x41", "\x41"},                        // stray continuation
        {"\xFE\xFF" "a", "a"},
        {"\xC1\x81", "?"},                           // overlong forms are marked
        {std::string("\xC0\x80x", 3), "?x"},         // ... a NUL among them
        {"\xE0\x80\xAF\xF0\x80\x80\xAF", "??"},
        {"\xFC\x80\x80\x80\x81\x81" "z", "?z"},       // six-byte overlong 'A'
        {"\xF8\x80\x80\x81\x81" "z", "?z"},
        {"\xED\xA0\x80\xF4\x90\x80\x80", "??"},      // a surrogate, past U+10FFFF
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        // Latin-1 and ISO-8859-15 places that Windows-1250 gives to others.
        {"\xC5\x90\xC5\x92\xC5\x93\xC5\xA0\xC5\xA1\xC5\xB0\xC5\xB8\xC5\xBD\xC5\xBE\xC2\xA4",
         "\xD5??\x8A\x9A\xDB?\x8E\x9E\xA4"},
        {"\xC3\xAF\xC3\xA3\xC3\xB1\xC3\xBF\xC4\x8D", "????\xE8"},  // ï ã ñ ÿ lacking, č there
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.in), c.out) << test::hex(c.in);
}

// Every character of Windows-1250 from its UTF-8 form to its byte; a
// sample of those it lacks to '?'.
TEST(Utf8Decode, TheWholeCodePage) {
    int characters = 0;
    for (int b = 1; b < 256; ++b) {
        const char32_t c = platform::ansi_to_unicode(static_cast<char>(b));
        if (c == 0xFFFD) continue;  // a byte the code page leaves undefined
        ++characters;
        EXPECT_EQ(decode(utf8_of(c)), std::string(1, static_cast<char>(b))) << "byte " << b;
        EXPECT_EQ(code_point_to_byte(c), static_cast<unsigned>(b));
    }
    EXPECT_EQ(characters, 250);
    // The quotes, dashes and signs of European text.
    EXPECT_EQ(decode("\xE2\x82\xAC \xE2\x80\x9E\xE2\x80\x9D \xE2\x80\x93 \xE2\x80\x9A\xE2\x80\x98\xE2\x80\x99"
                     "\xE2\x80\xA6\xE2\x80\xA2\xE2\x84\xA2"),
              "\x80 \x84\x94 \x96 \x82\x91\x92\x85\x95\x99");
    for (const char32_t lacking : {0x81u, 0x9Fu, 0xC0u, 0xE3u, 0xEFu, 0xF1u, 0xFFu, 0x100u, 0x152u, 0x178u, 0x2011u,
                                   0x20ACu + 1, 0x3042u, 0x65E5u, 0xFFFDu, 0x1F600u, 0x10FFFFu}) {
        EXPECT_EQ(decode(utf8_of(lacking)), "?") << std::hex << static_cast<unsigned>(lacking);
        EXPECT_EQ(code_point_to_byte(lacking), 256u);
    }
    EXPECT_EQ(code_point_to_byte('?'), static_cast<unsigned>('?'));
    EXPECT_EQ(code_point_to_byte(0), 0u);
    EXPECT_EQ(single_byte_of(0xFEFF), -1);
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
        {std::string("<\0\x51\x01\xAC\x20", 6), false, "<\xF5\x80"},     // < ő €
        {std::string("\0<\x01\x51\x20\xAC", 6), true, "<\xF5\x80"},
        {std::string("\xFF\xFEx\0", 4), false, "x"},                        // the byte-order mark dropped
        {std::string("\x3D\xD8\x00\xDEx\0", 6), false, "?x"},             // a pair: no single-byte form
        {std::string("\x00\xD8x\0\x00\xDCy\0", 8), false, "?x?y"},        // lone surrogates
        {std::string("\xE4\x65\xFF\xFE\xFF\xFE", 6), false, "?"},         // 日, then marks dropped
        {std::string("x\0y", 3), false, "x"},                                 // an odd last byte
        {std::string("\x00\xD8", 2), false, ""},
        {std::string("a\0\0\0b\0", 6), false, std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        std::string out(c.in.size() / 2 + 1, '\x55');
        const std::size_t n = utf16_to_single_byte(out.data(), c.in.data(), c.in.size(), c.big_endian);
        EXPECT_EQ(out[n], '\0');
        EXPECT_EQ(out.substr(0, n), c.out) << test::hex(c.in);
        std::string in_place = c.in + '\x55';
        EXPECT_EQ(utf16_to_single_byte(in_place.data(), in_place.data(), c.in.size(), c.big_endian), n);
        EXPECT_EQ(in_place.substr(0, n), c.out);
    }
}

}  // namespace
}  // namespace velkor
