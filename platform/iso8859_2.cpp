// ISO-8859-2 to Windows-1250 by the published mapping of each: the same
// table on both builds.
#include <array>

#include "platform/codepage.h"
#include "platform/codepage_tables.h"

namespace velkor::platform {

void iso8859_2_to_ansi(char* text, std::size_t length) {
    static const auto table = [] {
        std::array<char, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = unicode_to_ansi(detail::iso8859_2_to_unicode[b]);
        return t;
    }();
    for (std::size_t i = 0; i < length; ++i) text[i] = table[static_cast<unsigned char>(text[i])];
}

}  // namespace velkor::platform
