// Hungarian literals are written readably in the UTF-8 sources and turned into
// Windows-1250 bytes at compile time, so the library never holds UTF-8 text:
//
//     const char* caption = "Tömörítő hiba!"_w1250;
//
// A character without a Windows-1250 form is a compile error.
#pragma once
#include <cstddef>

#include "platform/codepage_tables.h"

namespace velkor {
namespace detail {

template <std::size_t N>
struct utf8_literal {
    char bytes[N]{};
    consteval utf8_literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
    }
};

consteval unsigned char cp1250_byte_of(char32_t cp) {
    for (int b = 0; b < 256; ++b)
        if (platform::detail::cp1250_to_unicode[b] == cp && cp != 0xFFFD) return static_cast<unsigned char>(b);
    throw "character has no Windows-1250 form";
}

// Decodes one well-formed UTF-8 literal; a malformed one fails to compile.
template <utf8_literal S>
struct w1250_text {
    static consteval std::size_t length() {
        std::size_t n = 0;
        for (std::size_t i = 0; i + 1 < sizeof S.bytes; ++n) {
            const auto b = static_cast<unsigned char>(S.bytes[i]);
            i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        }
        return n;
    }
    struct storage {
        char data[length() + 1]{};
        consteval storage() {
            std::size_t out = 0;
            for (std::size_t i = 0; i + 1 < sizeof S.bytes;) {
                const auto b = static_cast<unsigned char>(S.bytes[i]);
                char32_t cp;
                std::size_t n;
                if (b < 0x80) { cp = b; n = 1; }
                else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; n = 2; }
                else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; n = 3; }
                else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; n = 4; }
                else throw "malformed UTF-8 in a literal";
                for (std::size_t k = 1; k < n; ++k) {
                    const auto c = static_cast<unsigned char>(S.bytes[i + k]);
                    if ((c & 0xC0) != 0x80) throw "malformed UTF-8 in a literal";
                    cp = (cp << 6) | (c & 0x3F);
                }
                data[out++] = static_cast<char>(cp1250_byte_of(cp));
                i += n;
            }
        }
    };
    static constexpr storage value{};
};

}  // namespace detail

inline namespace literals {
template <detail::utf8_literal S>
constexpr const char* operator""_w1250() {
    return detail::w1250_text<S>::value.data;
}
}  // namespace literals

}  // namespace velkor
