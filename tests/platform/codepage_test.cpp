#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/w1250.h"
#include "tests/support/test_support.h"

namespace velkor::platform {
namespace {

TEST(Codepage, OemToAnsiAndBack) {
    // 852: 0x94 ö, 0x8B ő, 0xFB ű, 0xB5 Á, 0x8A Ő
    char text[] = "\x94\x8B\xFB\xB5\x8A" "a";
    oem_to_ansi(text, text);
    EXPECT_EQ(std::string(text), "öőűÁŐa"_w1250);
    ansi_to_oem(text, text);
    EXPECT_EQ(test::hex(text), "94 8B FB B5 8A 61");
}

TEST(Codepage, AnsiCaseOfWindows1250Letters) {
    char upper[] = "árvíztűrő tükörfúrógép ščž łą ß 123";
    std::string w = velkor::platform::utf8_to_ansi(upper);
    ansi_upper(w.data());
    EXPECT_EQ(ansi_to_utf8(w), "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP ŠČŽ ŁĄ ß 123");
    ansi_lower(w.data());
    EXPECT_EQ(ansi_to_utf8(w), "árvíztűrő tükörfúrógép ščž łą ß 123");
}

TEST(Codepage, Utf8Edges) {
    EXPECT_EQ(ansi_to_utf8("\xF5\xFB\x80"), "őű€");
    EXPECT_EQ(ansi_to_utf8("\x81\x83\x88\x90\x98"), "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(utf8_to_ansi("őű€"), "\xF5\xFB\x80");
    EXPECT_EQ(utf8_to_ansi("日本 x"), "?? x");
    EXPECT_EQ(utf8_to_ansi("\xC3"), "?");
    EXPECT_EQ(utf8_to_ansi("\xC3(a"), "?(a");
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != 0x81 && b != 0x83 && b != 0x88 && b != 0x90 && b != 0x98) all += static_cast<char>(b);
    EXPECT_EQ(utf8_to_ansi(ansi_to_utf8(all)), all);

    // Exactly: a '?' of the text itself is no loss; one put for a character
    // is.
    struct Case {
        const char* utf8;
        bool exact;
        const char* ansi;
    };
    for (const Case& c : {Case{"ő?.txt", true, "\xF5?.txt"}, Case{"中.txt", false, "?.txt"},
                          Case{"a\xC3", false, "a?"}, Case{"", true, ""}}) {
        std::string out = "old";
        EXPECT_EQ(utf8_to_ansi_exactly(c.utf8, out), c.exact) << c.utf8;
        EXPECT_EQ(out, c.ansi) << c.utf8;
    }
}

TEST(Codepage, Iso8859_2ToAnsi) {
    // Ą Š Ť Ž ą š ť ž sit elsewhere in Windows-1250; ő ű Á and ASCII in
    // the same places; the C1 controls have no form there.
    std::string text = "\xA1\xA9\xAB\xAE\xB1\xB9\xBB\xBE\xF5\xFB\xC1" "a\x80\x9F";
    iso8859_2_to_ansi(text.data(), text.size());
    EXPECT_EQ(text, "ĄŠŤŽąšťžőűÁa??"_w1250);
    // Every character of ISO-8859-2 from 0xA0 on is in Windows-1250.
    std::string upper;
    for (int b = 0xA0; b < 256; ++b) upper += static_cast<char>(b);
    iso8859_2_to_ansi(upper.data(), upper.size());
    EXPECT_EQ(upper.find('?'), std::string::npos);
}

}  // namespace
}  // namespace velkor::platform
