// Fixed tables and small conversions for single-byte text: accent folding of
// DOS (code page 852) text for sorting, the reduction of the Hungarian
// letters of code page 852 to code page 437, a printable encoding of bytes
// as decimal codes, the scrambling of short fields with a configured key,
// and the captions of the database and file browser.
#pragma once
#include <string_view>

namespace velkor {

// 256 entries: entry b is b with its accent removed (for the DOS letters
// that have one), b itself otherwise.
const unsigned char* oem_fold_table();
// The same for Windows-1250 text: ansi_fold_table.
const unsigned char* windows_fold_table();
// Windows-1250 bytes to the byte they sort as: accented Latin letters to
// their plain ASCII letter, letter case kept; every other byte to itself.
extern const unsigned char (&ansi_fold_table)[256];

// In place: Ő ő Á Í Ó Ú Ű ű of code page 852 become the nearest letters that
// code page 437 has (Ö ö Å í ó ú Ü ü); other bytes stay.
char* cp852_to_437(char* text);

// Each byte as three decimal digits and ';' ("%03u;"): count bytes give
// 4 * count characters, and output needs 4 * count + 1 bytes.
char* bytes_to_codes(const void* bytes, int count, char* output);
// Reads codes in steps of four characters, up to length or the end of the
// text, whichever comes first: each step's fourth character is overwritten
// with a zero, and the number of its first three (its low byte) is the next
// output byte. The output is terminated with a zero, so a decoded 0 ends it
// as a text. A last step of fewer than four characters is read as far as it
// goes and nothing after it is written.
char* codes_to_bytes(char* codes, int length, char* output);

// Field scrambling: the first 8 bytes of a field combined with an 8-byte
// key. It hides a field from a casual look, nothing more: it is no
// encryption. Fields are read back only under the key they were scrambled
// with.
//
// The key is a setting of the application, made once before the functions
// are used. Until then the key is default_scramble_key: eight bytes 0x81,
// public and hiding nothing from whoever knows it. 0x81 is no Windows-1250
// character, so no letter, digit or space scrambles to the 0 that would cut
// a field short (only the control character 0x7F adds up to 256 with it).
inline constexpr std::string_view default_scramble_key{"\x81\x81\x81\x81\x81\x81\x81\x81", 8};
// Takes a key of exactly 8 bytes and returns 1; any other length changes
// nothing and returns 0.
int set_scramble_key(std::string_view key);

// The text (of up to 8 characters, in a buffer of at least 9 bytes) is
// padded with spaces to 8 and its 8 bytes XORed with, or added to, the key
// bytes of the same index. Characters after the eighth stay as they are.
char* scramble_xor(char* text);
char* scramble_add(char* text);
// The reverse, from the first byte while it is not 0 and for at most 8;
// then the text is cut to 8 characters and its spaces trimmed at both ends.
// A scrambled byte that is 0 ends the field there.
char* unscramble_xor(char* text);
char* unscramble_add(char* text);

// The caption of a BR_ key of the browser (exact, case-sensitive); an
// unknown key gives the caption of BR_TPRIV, "Table privileges", so callers
// always get a text.
const char* browser_caption(const char* key);

}  // namespace velkor
