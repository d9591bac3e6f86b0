#include "text/utf8_decode.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace velkor {
namespace {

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
