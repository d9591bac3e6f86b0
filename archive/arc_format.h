// The archive file: members (header, header check, extension list, data)
// followed by an end mark, all integers little-endian; the 16-bit CRC of
// headers and contents; and the archive I/O the compressor, the decompressor
// and the command driver share.
//
// One command runs at a time, so the open files, the current header and the
// CRC register are module-wide state in `arc`.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace velkor {

inline constexpr int arc_window = 4096;         // bytes of history a match reaches
inline constexpr int arc_max_match = 256;
inline constexpr int arc_min_match = 3;
inline constexpr int arc_main_symbols = 510;    // 256 literals, 254 match lengths
inline constexpr int arc_pos_symbols = 13;
inline constexpr int arc_len_symbols = 19;      // code-length alphabet
inline constexpr int arc_max_code = 16;         // bits
inline constexpr int arc_header_fixed = 18;     // header body bytes before the name
inline constexpr int arc_max_name = 1024;
inline constexpr int arc_max_header = arc_header_fixed + arc_max_name;  // 1042
inline constexpr int arc_tree_nodes = 2 * arc_main_symbols - 1;         // 1019

// An archiver error: its Hungarian message (Windows-1250). Raised anywhere in
// a command, caught and shown by arc_command.
struct arc_error {
    const char* message;
};
[[noreturn]] void arc_raise(const char* message);

struct arc_state {
    std::FILE* archive = nullptr;      // the archive being read, or none
    std::FILE* new_archive = nullptr;  // the archive being written, or none
    std::FILE* file = nullptr;         // the file added or extracted (stdout when printing)
    bool to_stdout = false;

    // The current header body, with room for the reader's terminating zero.
    unsigned char header[arc_max_header + 1] = {};
    unsigned header_size = 0;  // N
    unsigned method = 0;
    std::uint32_t compressed_size = 0;
    std::uint32_t uncompressed_size = 0;
    std::uint16_t file_crc = 0;
    std::uint16_t crc = 0;   // the CRC register
    char* name = nullptr;    // the member's lowered base name, inside `header`

    char* name_field() { return reinterpret_cast<char*>(header + arc_header_fixed); }
};
extern arc_state arc;

// Tree links of the Huffman codes: the decoder's overflow trees and the
// encoder's code trees (never in use at once).
extern std::uint16_t tree_left[arc_tree_nodes];
extern std::uint16_t tree_right[arc_tree_nodes];

// CRC-16/X-25 (reflected 0x1021, initial 0xFFFF, complemented at the end).
void crc16_make_table();
std::uint16_t crc16_update(std::uint16_t crc, const unsigned char* bytes, std::size_t count);

// Reads up to count bytes, adds the number read to the uncompressed size and
// runs them through the CRC register; returns the number read.
std::size_t crc16_read(void* buffer, std::size_t count, std::FILE* file);
// Writes count bytes and runs them through the CRC register; a short write
// raises "Írás hiba!".
void crc16_write(const void* buffer, std::size_t count, std::FILE* file);

// 1 with the next member's header loaded and the archive at its first data
// byte, 0 at the end mark. A bad or truncated header raises "Hibás fejléc!".
int arc_read_header();
// Writes the current header (size, body, check, empty extension list).
void arc_write_header();
// Puts method, sizes and file CRC into the body and stamps it with the local
// time (or the time set by arc_set_fixed_time).
void arc_stamp_header();
// Moves the archive's read position past the current member's data.
void arc_skip_data();
// Writes the current header to the new archive and copies the member's data.
void arc_copy_member();

// Test seam: the time stamped into new headers; null returns to the clock.
void arc_set_fixed_time(const std::tm* time);

inline unsigned get16(const unsigned char* p) { return p[0] | p[1] << 8; }
inline std::uint32_t get32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline void put16(unsigned char* p, unsigned v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void put32(unsigned char* p, std::uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

}  // namespace velkor
