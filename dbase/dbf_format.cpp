/*
 * Converts the 32 header bytes of a table to a table_header and back, offset for offset, so that
 * decoding and then encoding yields the same bytes, and maps a language byte to its code page.
 */
#include "dbase/dbf_format.h"

#include <cstring>

namespace velkor::dbase_format {

table_header decode_header(const unsigned char* bytes) {
    table_header h;
    h.version = bytes[0];
    h.update_year = bytes[1];
    h.update_month = bytes[2];
    h.update_day = bytes[3];
    // No range check here: a stored count or length with its top bit set comes out negative, so
    // length bytes 00 80 give -32768.
    h.record_count = static_cast<std::int32_t>(get_u32(bytes + 4));
    h.header_length = static_cast<std::int16_t>(get_u16(bytes + 8));
    h.record_length = static_cast<std::int16_t>(get_u16(bytes + 10));
    // Bytes 12-31, kept as read; the language byte at offset 29 is therefore reserved[17].
    std::memcpy(h.reserved, bytes + 12, sizeof h.reserved);
    return h;
}

int language_code_page(unsigned char language) {
    switch (language) {
    case 0x1F:  // Czech
    case 0x22:  // Hungarian
    case 0x23:  // Polish
    case 0x40:  // Romanian
    case language_852:
    case 0x87:  // Slovenian
        return 852;
    case language_1250: return 1250;
    default: return 0;
    }
}

void encode_header(const table_header& h, unsigned char* bytes) {
    bytes[0] = h.version;
    bytes[1] = h.update_year;
    bytes[2] = h.update_month;
    bytes[3] = h.update_day;
    put_u32(bytes + 4, static_cast<std::uint32_t>(h.record_count));
    put_u16(bytes + 8, static_cast<std::uint16_t>(h.header_length));
    put_u16(bytes + 10, static_cast<std::uint16_t>(h.record_length));
    std::memcpy(bytes + 12, h.reserved, sizeof h.reserved);
}

}  // namespace velkor::dbase_format
