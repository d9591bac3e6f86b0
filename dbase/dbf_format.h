// The dBase III table file and its memo file, byte for byte.
//
// Table file: a 32-byte header, one 32-byte descriptor per field, the
// terminator 0x0D 0x00, then the records, each `record_length` bytes: a
// deletion flag (' ' live, '*' deleted) and the fields in descriptor order,
// without gaps. All integers are little-endian. Other programs write a
// single 0x0D, may leave bytes between it and `header_length`, and end the
// file with 0x1A after the last record.
//
// Memo file: 512-byte blocks. Block 0 starts with `next_free_block`; a text
// starts at the beginning of a block and ends with two bytes 0x1A (readers
// stop at the first). Block 1 is never used.
#pragma once
#include <cstdint>

namespace velkor::dbase_format {

// Header.
inline constexpr int header_size = 32;
inline constexpr unsigned char version_plain = 0x03;  // no memo fields
inline constexpr unsigned char version_memo = 0x83;   // with a memo file
inline constexpr int record_count_offset = 4;
// Byte 29 names the code page of the table's texts; readers such as GDAL,
// dbfread and python3-dbf go by it. 0x64 is code page 852 without a
// national sort order, the one that all three of them take for 852 (some
// of the other 852 bytes only some of them); 0xC8 is the only byte for
// 1250.
inline constexpr int language_offset = 29;
inline constexpr unsigned char language_852 = 0x64;
inline constexpr unsigned char language_1250 = 0xC8;
// The code page a language byte names: 852, 1250, or 0 for none that the
// engine knows (0 itself, and the bytes of other code pages).
int language_code_page(unsigned char language);

// Descriptors.
inline constexpr int descriptor_size = 32;
inline constexpr int name_size = 11;  // at most 10 characters and a NUL
inline constexpr int name_length = 10;
inline constexpr int type_offset = 11;
inline constexpr int displacement_offset = 12;
inline constexpr int length_offset = 16;  // "N": length byte; others: 16-bit width
inline constexpr int decimals_offset = 17;
inline constexpr unsigned char terminator[2] = {0x0D, 0x00};

// Limits an open table keeps to, and a created one too.
inline constexpr int numeric_width_limit = 63;
inline constexpr int width_limit = 255;
inline constexpr int date_width = 8;
inline constexpr int field_limit = 127;
// The smallest header that holds one field and a terminator byte.
inline constexpr int smallest_header_length = header_size + descriptor_size + 1;

// Records.
inline constexpr unsigned char end_of_file = 0x1A;  // after the last record, where other programs put it
inline constexpr char live_flag = ' ';
inline constexpr char deleted_flag = '*';
inline constexpr unsigned char wiped_byte = 0xFE;

// Memo file.
inline constexpr int block_size = 512;
inline constexpr int memo_header_size = 20;  // next_free_block and 16 bytes kept as read
inline constexpr int memo_version_offset = 16;
inline constexpr unsigned char memo_version = 0x03;
inline constexpr unsigned char text_end = 0x1A;
inline constexpr int memo_field_width = 10;  // the block number, right-aligned
inline constexpr int memo_text_size = 64000;  // a text read is at most 63,999 bytes

inline std::uint16_t get_u16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t get_u32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline void put_u16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void put_u32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The fields of the 32-byte header, as last read or as to be written.
struct table_header {
    std::uint8_t version = 0;
    std::uint8_t update_year = 0;  // year modulo 100
    std::uint8_t update_month = 0;
    std::uint8_t update_day = 0;
    std::int32_t record_count = 0;
    std::int16_t header_length = 0;  // offset of the first record
    std::int16_t record_length = 0;  // deletion flag included
    std::uint8_t reserved[20] = {};
};

table_header decode_header(const unsigned char* bytes);
void encode_header(const table_header& header, unsigned char* bytes);

// Field types: C, N, D, L and M of dBase III, and F, dBase IV's floating
// numeric field, which is read and written as N is.
inline bool is_numeric_type(char type) { return type == 'N' || type == 'F'; }
inline bool is_known_type(char type) {
    return type == 'C' || type == 'D' || type == 'L' || type == 'M' || is_numeric_type(type);
}

// One descriptor's fields.
inline char descriptor_type(const unsigned char* d) { return static_cast<char>(d[type_offset]); }
inline int descriptor_decimals(const unsigned char* d) { return d[decimals_offset]; }
// A numeric field's width is its length byte (the next byte holds its
// decimals); any other field's the 16-bit value of both bytes together.
inline int descriptor_width(const unsigned char* d) {
    return is_numeric_type(descriptor_type(d)) ? d[length_offset] : get_u16(d + length_offset);
}

}  // namespace velkor::dbase_format
