/*
 * Builds a dBase table as one string: a 32-byte header, 32 bytes for each field, the terminator,
 * then the records as given. Numbers go in low byte first. A length set by hand changes only the
 * header, so it can contradict the bytes that follow.
 */
#include "tests/support/table_images.h"

namespace velkor::test {

std::string le16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

std::string le32(std::uint32_t v) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
    return out;
}

std::string zeros(std::size_t n) { return std::string(n, '\0'); }

std::string padded(std::string_view text, std::size_t size) {
    std::string out(text.substr(0, size));
    out.resize(size, '\0');
    return out;
}

std::string descriptor_bytes(const descriptor_spec& d, std::uint32_t displacement) {
    // A name of 11 characters or more is cut to 11 and has no closing NUL.
    std::string out = padded(d.name, 11);
    out += d.type;
    out += le32(displacement);
    if (d.wide)
        out += le16(static_cast<std::uint16_t>(d.length));
    else
        out += std::string{static_cast<char>(d.length), static_cast<char>(d.decimals)};
    out.append(14, '\0');
    return out;
}

std::string table_image::bytes() const {
    int widths = 0;
    for (const auto& f : fields) widths += f.length;
    const int n = static_cast<int>(fields.size());
    // Two fields and a two-byte terminator give 32 + 64 + 2 = 98.
    const int hl = header_length >= 0 ? header_length : 32 + 32 * n + terminator_bytes;
    const int rl = record_length >= 0 ? record_length : 1 + widths;
    std::string out;
    out += static_cast<char>(version);
    out += std::string{24, 3, 15};
    out += le32(static_cast<std::uint32_t>(record_count));
    out += le16(static_cast<std::uint16_t>(hl)) + le16(static_cast<std::uint16_t>(rl)) + zeros(17);
    out += static_cast<char>(language);
    out += zeros(2);
    // Byte 0 of a record is the deletion flag: widths 10 and 5 give displacements 1 and 11, record
    // length 16.
    std::uint32_t displacement = 1;
    for (const auto& f : fields) {
        out += descriptor_bytes(f, displacement);
        displacement += static_cast<std::uint32_t>(f.length);
    }
    // The explicit length keeps the NUL, where a plain literal would end.
    out += terminator_bytes == 2 ? std::string("\x0D\x00", 2) : std::string("\x0D");
    return out + records;
}

}  // namespace velkor::test
