#include "text/utf8_decode.h"

#include <cstdint>
#include <cstring>

#include "platform/codepage.h"

namespace velkor {
namespace {

constexpr unsigned byte_order_mark = 0xFEFF;

// The smallest code point of a sequence of 2 to 6 bytes: a smaller one is
// an overlong form.
constexpr unsigned shortest_form[7] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

}  // namespace

unsigned code_point_to_byte(unsigned code_point) {
    if (code_point > 0x10FFFF) return 256;
    const char byte = platform::unicode_to_ansi(static_cast<char32_t>(code_point));
    // The code page's table gives '?' for a character it lacks.
    return byte == '?' && code_point != '?' ? 256 : static_cast<unsigned char>(byte);
}

int single_byte_of(unsigned code_point) {
    if (code_point == byte_order_mark) return -1;
    const unsigned byte = code_point_to_byte(code_point);
    return byte < 256 ? static_cast<int>(byte) : '?';
}

std::size_t utf8_to_single_byte(char* destination, const char* source, std::size_t length) {
    const std::size_t written = utf8_decode_span(destination, source, length);
    destination[written] = '\0';
    return written;
}

std::size_t utf8_decode_span(char* destination, const char* source, std::size_t length) {
    const auto* in = reinterpret_cast<const unsigned char*>(source);
    std::size_t pos = 0;
    std::size_t written = 0;
    while (pos < length) {
        const unsigned char b = in[pos];
        unsigned n;
        unsigned payload;
        if (b < 0x80) {
            destination[written++] = static_cast<char>(b);
            ++pos;
            continue;
        } else if (b < 0xC0 || b >= 0xFE) {  // stray continuation or invalid lead
            ++pos;
            continue;
        } else if (b < 0xE0) {
            n = 2, payload = b & 0x1F;
        } else if (b < 0xF0) {
            n = 3, payload = b & 0x0F;
        } else if (b < 0xF8) {
            n = 4, payload = b & 0x07;
        } else if (b < 0xFC) {
            n = 5, payload = b & 0x03;
        } else {
            n = 6, payload = b & 0x01;
        }
        // A sequence cut off by the end stops the decoding: nothing of it is
        // written.
        if (pos + n - 1 >= length) break;
        bool valid = true;
        unsigned code_point = payload;
        for (unsigned k = 1; k < n; ++k) {
            const unsigned char c = in[pos + k];
            if ((c & 0xC0) != 0x80) valid = false;
            code_point = (code_point << 6) | (c & 0x3F);
        }
        if (valid) {
            // An overlong form hides its value (C0 80 would be a NUL that
            // cuts the text): it is marked, not taken.
            const int byte = code_point < shortest_form[n] ? '?' : single_byte_of(code_point);
            if (byte >= 0) destination[written++] = static_cast<char>(byte);
        }
        pos += n;  // a bad sequence is dropped with every byte it covers
    }
    return written;
}

bool is_utf8(const char* text, std::size_t length) {
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < length) {
        // Most documents are mostly ASCII: eight bytes at a time.
        if (i + 8 <= length) {
            std::uint64_t word;
            std::memcpy(&word, in + i, 8);
            if ((word & 0x8080808080808080u) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char b = in[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The lead byte fixes the length and the range of the second byte,
        // which rules out overlong forms, surrogates and values past U+10FFFF.
        std::size_t n;
        unsigned char low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            n = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 3;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (length - i < n || in[i + 1] < low || in[i + 1] > high) return false;
        for (std::size_t k = 2; k < n; ++k)
            if ((in[i + k] & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace velkor
