// dBase table files put together byte by byte, for the fixtures of the
// table engine's and velkor-dbf's tests: the tables of other programs,
// damaged ones, and the bytes the engine must write.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velkor::test {

// Little-endian integers and padding, for expected bytes.
std::string le16(std::uint16_t v);
std::string le32(std::uint32_t v);
std::string zeros(std::size_t n);
// The text and NUL bytes up to `size`.
std::string padded(std::string_view text, std::size_t size);

// One descriptor as a table file holds it.
struct descriptor_spec {
    std::string name;
    char type;
    int length;       // the length byte (bytes 16-17 together for other types, see wide)
    int decimals;     // byte 17
    bool wide = false;  // length as a 16-bit width over bytes 16-17
};
std::string descriptor_bytes(const descriptor_spec& d, std::uint32_t displacement);

// A whole table file: header, descriptors, terminator (one or two bytes),
// then the given record bytes and whatever follows them.
struct table_image {
    unsigned char version = 0x03;
    std::int32_t record_count = 0;
    int header_length = -1;  // -1: what the descriptors and terminator need
    int record_length = -1;  // -1: 1 + the widths
    std::vector<descriptor_spec> fields;
    int terminator_bytes = 2;
    std::string records;
    unsigned char language = 0;  // header byte 29
    std::string bytes() const;
};

}  // namespace velkor::test
