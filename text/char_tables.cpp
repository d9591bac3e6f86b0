/*
 * Converts single-byte text through constant tables, and scrambles short fields with a key that is
 * the one piece of changeable state here. The fold tables are computed at compile time from short
 * lists of exceptions laid over an identity table. The conversions of text work in place or into a
 * buffer of the caller and allocate nothing, so the caller answers for the room. Both scrambling
 * pairs share two templates and differ only in how a byte meets its key byte.
 */
#include "text/char_tables.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/hun_case.h"

namespace velkor {
namespace {

using byte_table = std::array<unsigned char, 256>;

// The target is a char so that rows can be written with character literals; it is cast back to
// unsigned char wherever it is stored in a table.
struct fold {
    unsigned char from;
    char to;
};

// Code page 437's accented letters beside 852's Hungarian ones. 0x8B is ő in
// 852 (ï in 437) and folds with the other o's: Kőhalmi sorts as Kohalmi,
// after Kiss.
constexpr fold oem_folds[] = {
    {0x83, 'a'}, {0x84, 'a'}, {0x85, 'a'}, {0x86, 'a'}, {0xA0, 'a'}, {0x8E, 'A'}, {0x8F, 'A'}, {0xB5, 'A'},
    {0x82, 'e'}, {0x88, 'e'}, {0x89, 'e'}, {0x90, 'E'}, {0x8C, 'i'}, {0x8D, 'i'}, {0xA1, 'i'}, {0xD6, 'I'},
    {0x8B, 'o'}, {0x93, 'o'}, {0x94, 'o'}, {0x95, 'o'}, {0xA2, 'o'}, {0x8A, 'O'}, {0x99, 'O'}, {0xE0, 'O'},
    {0x81, 'u'}, {0x96, 'u'}, {0x97, 'u'}, {0xA3, 'u'}, {0xFB, 'u'}, {0x9A, 'U'}, {0xE9, 'U'}, {0xEB, 'U'},
};

// The identity comes first and the folds overwrite it; in the other order they would be lost.
constexpr byte_table make_oem_fold_table() {
    byte_table table{};
    for (int b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b);
    for (const fold& f : oem_folds) table[f.from] = static_cast<unsigned char>(f.to);
    return table;
}

constexpr byte_table oem_fold = make_oem_fold_table();

// Every byte folds to itself except the accented letters of these ranges,
// which fold to their plain letter: in Windows-1250 that takes Á É Í Ó Ö Ő
// Ú Ü Ű and their small forms to A E I O O O U U U. The capital range runs
// to 0xD0-0xD1 (Đ Ń fold to O) where the small one leaves 0xF0-0xF1 alone.
struct fold_range {
    // Both ends are included.
    unsigned char first, last, folded;
};
// For example 0xD5 lies in 0xD0-0xD6 and becomes 'O', while 0xD7 and 0xD8 fall between two ranges
// and stay themselves.
constexpr fold_range windows_fold_ranges[] = {
    {0xC0, 0xC5, 'A'}, {0xC8, 0xCB, 'E'}, {0xCC, 0xCF, 'I'}, {0xD0, 0xD6, 'O'}, {0xD9, 0xDC, 'U'},
    {0xE0, 0xE5, 'a'}, {0xE8, 0xEB, 'e'}, {0xEC, 0xEF, 'i'}, {0xF2, 0xF6, 'o'}, {0xF9, 0xFC, 'u'},
};

// Holds a plain array rather than a byte_table, because ansi_fold_table is a reference to an array
// of 256 and cannot bind to a std::array.
struct fold_table {
    unsigned char entries[256];
    constexpr fold_table() : entries{} {
        for (int b = 0; b < 256; ++b) entries[b] = static_cast<unsigned char>(b);
        for (const fold_range& r : windows_fold_ranges)
            for (int b = r.first; b <= r.last; ++b) entries[b] = r.folded;
    }
};
constexpr fold_table windows_fold{};

// No target is also a source, so converting a text twice gives the same as converting it once.
constexpr fold cp852_reductions[] = {
    {0x8A, '\x99'}, {0x8B, '\x94'}, {0xB5, '\x8F'}, {0xD6, '\xA1'},
    {0xE0, '\xA2'}, {0xE9, '\xA3'}, {0xEB, '\x9A'}, {0xFB, '\x81'},
};

// Shared by all four scrambling functions and replaced without a lock, so it has to be settled
// before they are used.
std::array<unsigned char, 8> scramble_key = [] {
    std::array<unsigned char, 8> key{};
    std::memcpy(key.data(), default_scramble_key.data(), key.size());
    return key;
}();

// Must equal the size of scramble_key, which the loops below index up to this length.
constexpr int field_length = 8;

// Pads to the field length and combines the first 8 bytes with the key.
template <class Combine>
char* scramble(char* text, Combine combine) {
    std::size_t length = std::strlen(text);
    // Under the default key and XOR, "AB" is padded with six spaces and becomes 0xC0 0xC3 and six
    // times 0xA1. A longer text skips the padding and gets its terminator rewritten in place.
    for (; length < field_length; ++length) text[length] = ' ';
    text[length] = '\0';
    for (int i = 0; i < field_length; ++i)
        text[i] = static_cast<char>(combine(static_cast<unsigned char>(text[i]), scramble_key[i]));
    return text;
}

template <class Combine>
char* unscramble(char* text, Combine combine) {
    // A short text is not padded here, so the loop must stop at its terminator or it would change
    // bytes beyond it.
    for (int i = 0; i < field_length && text[i] != '\0'; ++i)
        text[i] = static_cast<char>(combine(static_cast<unsigned char>(text[i]), scramble_key[i]));
    // Characters after the eighth were never scrambled, and they are dropped here. Trimming then
    // removes the padding, along with any spaces the field itself began or ended with.
    if (std::strlen(text) > field_length) text[field_length] = '\0';
    return trim_spaces(text);
}

struct caption_row {
    char key[30];
    char caption[30];
};

// The row with the empty key ends the search in browser_caption and must stay last.
constexpr caption_row captions[] = {
    {"BR_ASZTAL", "Desktop"},
    {"BR_SAJATGEP", "My Computer"},
    {"BR_HALOZATOK", "Networks"},
    {"BR_FLOPPY", " (floppy)"},
    {"BR_HALOZATIESZKOZ", " (Network drive)"},
    {"BR_MEREVLEMEZ", " (Local drive)"},
    {"BR_CDROM", " (CD-ROM)"},
    {"BR_ODBC", "DSN"},
    {"BR_DBF", "Direct dBase III-access"},
    {"BR_TABLES", "Tables"},
    {"BR_FIELDS", "Fields"},
    {"BR_BROWSE", "Browse"},
    {"BR_COMMAND", "command"},
    {"BR_PRIMARY", "Primary keys"},
    {"BR_FOREIGN", "Foreign keys"},
    {"BR_PROCEDURES", "Procedures"},
    {"BR_TPRIV", "Table privileges"},
    {"BR_CPRIV", "Column privileges"},
    {"", ""},
};

// Repeats the BR_TPRIV caption; a change to one needs the same change to the other.
constexpr const char* unknown_caption = "Table privileges";

}  // namespace

const unsigned char (&ansi_fold_table)[256] = windows_fold.entries;

const unsigned char* oem_fold_table() { return oem_fold.data(); }

const unsigned char* windows_fold_table() { return ansi_fold_table; }

char* cp852_to_437(char* text) {
    for (char* p = text; *p != '\0'; ++p)
        for (const fold& r : cp852_reductions)
            if (static_cast<unsigned char>(*p) == r.from) {
                *p = r.to;
                break;
            }
    return text;
}

char* bytes_to_codes(const void* bytes, int count, char* output) {
    const auto* in = static_cast<const unsigned char*>(bytes);
    char* out = output;
    // Each call writes four characters and a zero that the next call overwrites: 7 and 255 give
    // "007;255;". The zero after the loop covers a count of 0.
    for (int i = 0; i < count; ++i, out += 4) std::snprintf(out, 5, "%03u;", static_cast<unsigned>(in[i]));
    *out = '\0';
    return output;
}

char* codes_to_bytes(char* codes, int length, char* output) {
    // A negative length counts as 0. The end is found once, before the loop starts writing zeros
    // into codes.
    std::size_t end = length > 0 ? static_cast<std::size_t>(length) : 0;
    if (const void* zero = std::memchr(codes, '\0', end)) end = static_cast<std::size_t>(static_cast<const char*>(zero) - codes);
    char* out = output;
    for (std::size_t step = 0; step < end; step += 4) {
        // Four zeroed bytes for at most three digits, so atoi always finds a terminator.
        char digits[4] = {};
        const std::size_t available = end - step < 3 ? end - step : 3;
        std::memcpy(digits, codes + step, available);
        // With "065;300" the first step gives 65 and zeroes the ';'. The second gives 300, whose
        // low byte is 44, and writes nothing because its fourth character would lie past the end.
        if (step + 3 < end) codes[step + 3] = '\0';
        *out++ = static_cast<char>(std::atoi(digits) & 0xFF);
    }
    *out = '\0';
    return output;
}

int set_scramble_key(std::string_view key) {
    // Refusing other lengths keeps the copy within the array and the old key whole.
    if (key.size() != scramble_key.size()) return 0;
    std::memcpy(scramble_key.data(), key.data(), key.size());
    return 1;
}

char* scramble_xor(char* text) {
    return scramble(text, [](unsigned char c, unsigned char k) { return c ^ k; });
}

char* scramble_add(char* text) {
    return scramble(text, [](unsigned char c, unsigned char k) { return c + k; });
}

char* unscramble_xor(char* text) {
    return unscramble(text, [](unsigned char c, unsigned char k) { return c ^ k; });
}

// A difference below zero wraps to the byte that was scrambled: 0x05 - 0x81 gives 0x84, and 0x84 +
// 0x81 has the low byte 0x05.
char* unscramble_add(char* text) {
    return unscramble(text, [](unsigned char c, unsigned char k) { return c - k; });
}

const char* browser_caption(const char* key) {
    // Answered before the search, since strcmp must not be given a null pointer.
    if (key == nullptr) return unknown_caption;
    for (const caption_row* row = captions; row->key[0] != '\0'; ++row)
        if (std::strcmp(row->key, key) == 0) return row->caption;
    return unknown_caption;
}

}  // namespace velkor
