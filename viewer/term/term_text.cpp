/*
 * Converts text between UTF-8, Windows-1250 and wide characters, and prepares it for the terminal.
 * The conversions go one character at a time and do not fail: malformed UTF-8 becomes replacement
 * characters. clipboard_sequence wraps UTF-8 text for the terminal's clipboard, and printable
 * blanks control characters before they are drawn.
 */
#include "viewer/term/term_text.h"

#include "platform/codepage.h"

#include <algorithm>
#include <cstdint>

namespace velkor::term {
namespace {

// The length of the sequence that the lead byte begins, 0 for a byte that
// begins none (a continuation byte, 0xFE, 0xFF).
std::size_t sequence_length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : lead < 0xFC ? 5
           : lead < 0xFE ? 6 : 0;
}

// The least code point of each length: a smaller one written longer is an
// overlong form, which is refused.
constexpr char32_t least_of_length[7] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

bool is_surrogate(char32_t c) { return c >= 0xD800 && c < 0xE000; }

}  // namespace

std::wstring utf8_to_wide(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = sequence_length(lead);
        // A sequence cut off by the end of the text fails here, before its missing bytes would be
        // read.
        bool well_formed = length > 0 && length <= bytes.size() - i;
        // The mask keeps the lead byte's payload. For C3 A9 it is 0x1F, leaving 3; the next byte
        // adds 0x29, and 3 << 6 | 0x29 is 0xE9.
        char32_t c = length <= 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; well_formed && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            well_formed = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3F);
        }
        if (well_formed && length > 1) well_formed = c >= least_of_length[length] && !is_surrogate(c);
        if (!well_formed) {
            out += L'\uFFFD';
            // Only the lead byte is given up, so reading resumes at the very next one: C3 41
            // yields a replacement character and then "A".
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += length;
    }
    return out;
}

// Gives one wide character for each byte, so positions in the two texts agree.
std::wstring ansi_to_wide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (const char b : text) out += static_cast<wchar_t>(platform::ansi_to_unicode(b));
    return out;
}

char wide_to_ansi(wchar_t c) { return platform::unicode_to_ansi(static_cast<char32_t>(c)); }

std::string wide_to_ansi(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (const wchar_t c : text) out += wide_to_ansi(c);
    return out;
}

std::string clipboard_sequence(std::string_view utf8) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out = "\x1b]52;c;";
    for (std::size_t i = 0; i < utf8.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, utf8.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < n ? static_cast<unsigned char>(utf8[i + k]) : 0u);
        // n bytes make n + 1 digits and the rest is padding. "Hi" gives the group 0x486900 and
        // comes out as "SGk=".
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? digits[group >> (18 - 6 * k) & 0x3F] : '=';
    }
    out += '\a';
    return out;
}

// Covers the control ranges below 0x20 and from 0x7F to 0x9F. Each becomes one space, so a tab or
// an escape in the data takes a single column.
wchar_t printable(wchar_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) ? L' ' : c; }

}  // namespace velkor::term
