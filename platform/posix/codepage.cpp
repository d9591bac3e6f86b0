// OEM/ANSI conversion and ANSI case on POSIX, from the generated tables.
#include <array>

#include "platform/codepage.h"
#include "platform/codepage_tables.h"
#include "platform/posix/ansi_case_tables.h"

namespace velkor::platform {
namespace {

using byte_map = std::array<unsigned char, 256>;

// Byte of one code page -> byte of the other through Unicode; '?' when the
// character has no form in the target.
byte_map make_map(const char16_t (&from)[256], const char16_t (&to)[256]) {
    byte_map map{};
    for (int b = 0; b < 256; ++b) {
        map[b] = '?';
        for (int t = 0; t < 256; ++t) {
            if (to[t] == from[b] && to[t] != 0xFFFD) {
                map[b] = static_cast<unsigned char>(t);
                break;
            }
        }
    }
    return map;
}

void convert(const byte_map& map, const char* source, char* destination) {
    for (;; ++source, ++destination) {
        const auto b = static_cast<unsigned char>(*source);
        *destination = static_cast<char>(map[b]);
        if (b == 0) break;
    }
}

}  // namespace

void oem_to_ansi(const char* source, char* destination) {
    static const byte_map map = make_map(detail::cp852_to_unicode, detail::cp1250_to_unicode);
    convert(map, source, destination);
}

void ansi_to_oem(const char* source, char* destination) {
    static const byte_map map = make_map(detail::cp1250_to_unicode, detail::cp852_to_unicode);
    convert(map, source, destination);
}

char* ansi_upper(char* text) {
    for (char* p = text; *p; ++p) *p = static_cast<char>(ansi_upper_table[static_cast<unsigned char>(*p)]);
    return text;
}

char* ansi_lower(char* text) {
    for (char* p = text; *p; ++p) *p = static_cast<char>(ansi_lower_table[static_cast<unsigned char>(*p)]);
    return text;
}

}  // namespace velkor::platform
