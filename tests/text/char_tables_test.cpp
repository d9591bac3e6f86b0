/*
 * Checks the code page tables, the decimal text form of bytes, the field scrambling and the
 * caption lookup. Most conversions return the buffer they wrote, so a call can stand directly
 * inside a string comparison. Some of them also change their input: cp852_to_437 and the scramble
 * functions work in place, and codes_to_bytes writes into the code text it reads. The scramble key
 * is state shared by all scramble calls, so the tests that set it run in a fixture that puts the
 * default back.
 */
#include "text/char_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/test_support.h"

namespace velkor {
namespace {

TEST(OemFoldTable, FoldsTheAccentedDosLettersOnly) {
    const unsigned char* table = oem_fold_table();
    // The two strings run in parallel: the byte at index n here must fold to the letter at index n
    // of folded_to. For example 0x94 stands at index 18, where folded_to has 'o'.
    const std::string folded_bytes = "\x83\x84\x85\x86\xA0\x8E\x8F\xB5\x82\x88\x89\x90\x8C\x8D\xA1"
                                     "\xD6\x8B\x93\x94\x95\xA2\x8A\x99\xE0\x81\x96\x97\xA3\xFB\x9A\xE9\xEB";
    const std::string folded_to = "aaaaaAAAeeeEiiiIoooooOOOuuuuuUUU";
    int changed = 0;
    for (int b = 0; b < 256; ++b) {
        const std::size_t at = folded_bytes.find(static_cast<char>(b));
        if (b != 0 && at != std::string::npos) {
            EXPECT_EQ(table[b], static_cast<unsigned char>(folded_to[at])) << b;
            ++changed;
        } else {
            EXPECT_EQ(table[b], b) << b;
        }
    }
    // Guards the list itself: a byte entered twice is met only once by the loop, so the count
    // would fall below 32.
    EXPECT_EQ(changed, 32);
    EXPECT_EQ(table[0x94], 'o');
    EXPECT_EQ(table[0x8B], 'o');  // ő of code page 852
    EXPECT_EQ(table[0x87], 0x87);
    EXPECT_EQ(table[0xE1], 0xE1);
}

TEST(WindowsFoldTable, IsTheTableOfStr) {
    // Compares addresses, so the function must return that very table and not an equal copy.
    EXPECT_EQ(windows_fold_table(), ansi_fold_table);
    EXPECT_EQ(windows_fold_table()[0xE1], 'a');  // á
    EXPECT_NE(windows_fold_table(), oem_fold_table());
}

TEST(Cp852To437, ReducesTheHungarianLetters) {
    // The letter A is written as \x41 because a plain A after \x8A would be read as one more hex
    // digit of the escape.
    char text[] = "\x8A\x41\x8B\xB5\xD6\xE0\xE9\xEB\xFB\x94x";
    EXPECT_EQ(cp852_to_437(text), text);
    EXPECT_EQ(test::hex(text), test::hex("\x99\x41\x94\x8F\xA1\xA2\xA3\x9A\x81\x94x"));
    char empty[] = "";
    EXPECT_STREQ(cp852_to_437(empty), "");
}

TEST(ByteCodes, EncodeAndDecode) {
    // Each byte takes three digits and a ';', so n bytes need a buffer of 4 * n + 1 characters.
    const unsigned char bytes[] = {1, 200};
    char codes[16];
    EXPECT_STREQ(bytes_to_codes(bytes, 2, codes), "001;200;");
    EXPECT_STREQ(bytes_to_codes(bytes, 0, codes), "");

    char text[] = "065;066;";
    char out[8];
    EXPECT_STREQ(codes_to_bytes(text, 8, out), "AB");
    // The expected bytes are two literals because "\0" directly followed by "066" would be read as
    // the octal escape \006. The zeros inside also rule out a string comparison.
    EXPECT_EQ(std::memcmp(text, "065\0" "066\0", 8), 0);  // each step's fourth character is overwritten

    // Every byte value comes back.
    unsigned char all[256];
    for (int b = 0; b < 256; ++b) all[b] = static_cast<unsigned char>(b);
    char all_codes[4 * 256 + 1];
    bytes_to_codes(all, 256, all_codes);
    EXPECT_EQ(std::strlen(all_codes), 1024u);
    char decoded[257];
    codes_to_bytes(all_codes, 1024, decoded);
    EXPECT_EQ(decoded[0], '\0');  // a 0 ends the text...
    // The cast matters where char is signed: byte 200 would otherwise compare as -56.
    for (int b = 1; b < 256; ++b) ASSERT_EQ(static_cast<unsigned char>(decoded[b]), b);  // ...but all bytes are there
    EXPECT_EQ(decoded[256], '\0');
}

TEST(ByteCodes, DecodingStaysWithinTheCodeText) {
    // A length past the text's end, and a last step without its ';'.
    char short_text[8] = "065;066";
    char out[8];
    EXPECT_STREQ(codes_to_bytes(short_text, 7, out), "AB");
    EXPECT_STREQ(short_text, "065");
    EXPECT_EQ(short_text[4], '0');
    // The code text ends at index 4 and the '#' bytes begin at index 5, so a decoder that trusted
    // the length 400 would run into them.
    char past_end[12] = "065;";
    std::memset(past_end + 5, '#', 6);
    EXPECT_STREQ(codes_to_bytes(past_end, 400, out), "A");
    EXPECT_EQ(past_end[5], '#');
    EXPECT_STREQ(codes_to_bytes(past_end, 0, out), "");
    char wide[] = "999;-01;abc;";
    codes_to_bytes(wide, 12, out);
    // 999 is 0x3E7 and leaves E7, -1 leaves FF, and letters read as 0. The explicit length 3 keeps
    // that last zero byte in the string.
    EXPECT_EQ(test::hex(std::string(out, 3)), "E7 FF 00");  // the low byte of what the digits read
}

class Scrambling : public testing::Test {
protected:
    // Runs even when an ASSERT ends the test early, so a key set by one test does not reach the
    // next.
    void TearDown() override { set_scramble_key(default_scramble_key); }
};

TEST_F(Scrambling, RoundTripsUnderTheSameKey) {
    const char* const fields[] = {"", "a", "Kiss", "12345678", "árvíz", "x y"};
    const std::string_view keys[] = {default_scramble_key, "#7%9!5&0", std::string_view("\0\0\0\0\0\0\0\0", 8)};
    for (const auto key : keys) {
        ASSERT_EQ(set_scramble_key(key), 1);
        for (const char* field : fields) {
            char x[16], a[16];
            std::strcpy(x, field);
            std::strcpy(a, field);
            scramble_xor(x);
            scramble_add(a);
            // Holds for the empty field too, because short fields are filled up with spaces before
            // they are combined with the key.
            EXPECT_EQ(std::strlen(x), 8u);
            EXPECT_STREQ(unscramble_xor(x), field) << field;
            EXPECT_STREQ(unscramble_add(a), field) << field;
        }
    }
}

TEST_F(Scrambling, CombinesTheFirstEightBytesWithTheKey) {
    ASSERT_EQ(set_scramble_key("ABCDEFGH"), 1);
    char x[16] = "ab";
    scramble_xor(x);
    EXPECT_EQ(test::hex(x), test::hex(std::string{'a' ^ 'A', 'b' ^ 'B', ' ' ^ 'C', ' ' ^ 'D', ' ' ^ 'E', ' ' ^ 'F',
                                                  ' ' ^ 'G', ' ' ^ 'H'}));
    char a[16] = "ab";
    scramble_add(a);
    // 'a' + 'A' is 162, which does not fit a signed char, so both sides are compared as unsigned
    // bytes.
    EXPECT_EQ(static_cast<unsigned char>(a[0]), static_cast<unsigned char>('a' + 'A'));
    EXPECT_EQ(static_cast<unsigned char>(a[7]), static_cast<unsigned char>(' ' + 'H'));

    // A longer text keeps its further characters when scrambled, loses them when unscrambled.
    char longer[16] = "0123456789";
    scramble_xor(longer);
    EXPECT_STREQ(longer + 8, "89");
    EXPECT_STREQ(unscramble_xor(longer), "01234567");

    // A character equal to its key byte scrambles to 0, which ends the field.
    char cut[16] = "xyCz";
    scramble_xor(cut);
    EXPECT_STREQ(unscramble_xor(cut), "xy");
    // Under the default key no letter, digit or space does that.
    set_scramble_key(default_scramble_key);
    char plain[16] = "Az 09";
    scramble_xor(plain);
    EXPECT_EQ(std::strlen(plain), 8u);
    EXPECT_STRNE(plain, "Az 09   ");
}

TEST_F(Scrambling, KeysMustHaveEightBytes) {
    ASSERT_EQ(set_scramble_key("ABCDEFGH"), 1);
    EXPECT_EQ(set_scramble_key("short"), 0);
    EXPECT_EQ(set_scramble_key("nine char"), 0);
    char x[16] = "a";
    scramble_xor(x);
    EXPECT_EQ(x[0], 'a' ^ 'A');  // the earlier key still holds
}

TEST(BrowserCaption, KnownAndUnknownKeys) {
    EXPECT_STREQ(browser_caption("BR_CDROM"), " (CD-ROM)");
    EXPECT_STREQ(browser_caption("BR_ASZTAL"), "Desktop");
    EXPECT_STREQ(browser_caption("BR_CPRIV"), "Column privileges");
    EXPECT_STREQ(browser_caption("BR_DBF"), "Direct dBase III-access");
    // This caption is also the answer for unknown keys, so a caller cannot tell the two cases
    // apart by the result.
    EXPECT_STREQ(browser_caption("BR_TPRIV"), "Table privileges");
    EXPECT_STREQ(browser_caption("br_cdrom"), "Table privileges");  // case-sensitive
    EXPECT_STREQ(browser_caption("BR_CDROMX"), "Table privileges");
    EXPECT_STREQ(browser_caption(""), "Table privileges");
    EXPECT_STREQ(browser_caption(nullptr), "Table privileges");
}

}  // namespace
}  // namespace velkor
