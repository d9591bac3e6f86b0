#include "text/utf16_decode.h"

#include "text/utf8_decode.h"

namespace velkor {

std::size_t utf16_to_single_byte(char* destination, const char* source, std::size_t length, bool big_endian) {
    const auto* in = reinterpret_cast<const unsigned char*>(source);
    auto unit = [&](std::size_t at) -> unsigned {
        return big_endian ? (in[at] << 8 | in[at + 1]) : (in[at + 1] << 8 | in[at]);
    };
    std::size_t written = 0;
    for (std::size_t pos = 0; pos + 1 < length;) {
        unsigned code_point = unit(pos);
        pos += 2;
        if (code_point >= 0xD800 && code_point <= 0xDBFF) {
            if (pos + 1 >= length) break;
            const unsigned low = unit(pos);
            // A high surrogate without its low half is a lone one: the unit
            // after it is a character of its own.
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
                pos += 2;
            }
        }
        const int byte = single_byte_of(code_point);  // a lone surrogate is '?'
        if (byte >= 0) destination[written++] = static_cast<char>(byte);
    }
    destination[written] = '\0';
    return written;
}

}  // namespace velkor
