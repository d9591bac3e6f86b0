// Windows-1250 <-> UTF-8 at the program's edges: the same table on both
// builds, so both print and read the same bytes.
#include <array>
#include <cstdint>

#include "platform/codepage.h"
#include "platform/codepage_tables.h"

namespace velkor::platform {
namespace {

// Three bytes reach up to 0xFFFF, enough for what the table yields. U+0151 takes the two-byte
// branch: 0x151 >> 6 is 5, giving 0xC5, and the low six bits 0x11 give 0x91.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Code point -> Windows-1250 byte for the code points below 0x2200 (all that
// the code page holds), 0 meaning none.
const std::array<unsigned char, 0x2200>& unicode_to_cp1250() {
    static const auto table = [] {
        std::array<unsigned char, 0x2200> t{};
        for (int b = 1; b < 256; ++b) {
            const char16_t cp = detail::cp1250_to_unicode[b];
            if (cp != 0xFFFD && cp < t.size()) t[cp] = static_cast<unsigned char>(b);
        }
        return t;
    }();
    return table;
}

}  // namespace

char32_t ansi_to_unicode(char byte) { return detail::cp1250_to_unicode[static_cast<unsigned char>(byte)]; }

char unicode_to_ansi(char32_t character) {
    const auto& table = unicode_to_cp1250();
    // NUL is answered apart, since its zero entry in the table would read as "no such character"
    // and give '?'.
    if (character == 0) return '\0';
    return character < table.size() && table[character] != 0 ? static_cast<char>(table[character]) : '?';
}

std::string ansi_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char b : text) append_utf8(out, ansi_to_unicode(b));
    return out;
}

std::string utf8_to_ansi(std::string_view text) {
    std::string out;
    utf8_to_ansi_exactly(text, out);
    return out;
}

// out is filled even when the result is false, with one '?' per bad byte or unmapped character. It
// is cleared before text is read, so text must not view out.
bool utf8_to_ansi_exactly(std::string_view text, std::string& out) {
    bool exact = true;
    const auto unknown = [&] {
        out += '?';
        exact = false;
    };
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > text.size()) {
            unknown();
            ++i;
            continue;
        }
        // The mask strips the length bits of the lead byte: 0x1F, 0x0F and 0x07 for two, three and
        // four bytes.
        char32_t cp = n == 1 ? b : b & (0x7F >> n);
        bool valid = true;
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Only the lead byte is skipped, so a good character after it survives: C5 41 gives "?A".
        if (!valid) {
            unknown();
            ++i;
            continue;
        }
        i += n;
        const char c = unicode_to_ansi(cp);
        // A '?' in the text itself is an exact conversion; from other characters it means there is
        // no byte for them.
        if (c == '?' && cp != U'?')
            unknown();
        else
            out += c;
    }
    return exact;
}

}  // namespace velkor::platform
