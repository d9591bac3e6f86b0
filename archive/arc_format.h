// The archive file: members (header, header check, extension list, data)
// followed by an end mark, all integers little-endian; the 16-bit CRC of
// headers and contents; and the archive I/O the compressor, the decompressor
// and the command driver share.
//
// Nothing here keeps state between calls: the header being worked on and the
// streams belong to the caller, so two commands may run at once on two
// threads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace velkor {

namespace detail {
class arc_stream;
}  // namespace detail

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
    // The file it is about, as the user named it; empty while the code that
    // raised it does not know (the command then names the archive).
    std::string file;
    // About no file at all: an interrupt, memory, the command itself.
    bool general = false;
};
// An error about the file at hand (the command names it), about `file`, or
// about none.
[[noreturn]] void arc_raise(const char* message);
[[noreturn]] void arc_raise_about(std::string file, const char* message);
[[noreturn]] void arc_raise_general(const char* message);
// Raises "Megszakítva!" when the program caught an interrupt
// (platform/terminal.h): the long loops of a command ask between chunks.
void arc_check_interrupt();

// One member's header: the body as it is stored, and its fields.
struct arc_header {
    // The body, with room for the reader's terminating zero.
    unsigned char body[arc_max_header + 1] = {};
    unsigned size = 0;  // N, the number of body bytes
    unsigned method = 0;
    std::uint32_t compressed_size = 0;
    std::uint32_t uncompressed_size = 0;
    std::uint16_t file_crc = 0;
    // The member's lowered base name (inside `body` once read), or the name
    // of the file being added.
    char* name = nullptr;

    char* name_field() { return reinterpret_cast<char*>(body + arc_header_fixed); }
};

// Tree links of Huffman codes: the encoder's code trees and the decoder's
// overflow trees, node numbers from the alphabet's size up.
struct tree_links {
    std::uint16_t left[arc_tree_nodes];
    std::uint16_t right[arc_tree_nodes];
};

// CRC-16/X-25 (reflected 0x1021, initial 0xFFFF, complemented at the end):
// the register after the bytes.
std::uint16_t crc16_update(std::uint16_t crc, const unsigned char* bytes, std::size_t count);
// The register after `count` zero bytes. The register is linear in what it
// held and in the bytes, so the register after bytes B that follow bytes A
// is crc16_after_zeros(register after A, |B|) ^ crc16_update(0, B): pieces
// whose registers are taken apart (on other threads) join into the whole.
std::uint16_t crc16_after_zeros(std::uint16_t crc, std::uint64_t count);

// 1 with the next member's header in `header` and the archive at its first
// data byte, 0 at the end mark. A bad or truncated header raises
// "Hibás fejléc!".
int arc_read_header(detail::arc_stream& archive, arc_header& header);
// Writes the header (size, body, check, empty extension list); a short write
// raises "Írás hiba!".
void arc_write_header(detail::arc_stream& new_archive, const arc_header& header);
// Puts method, sizes and file CRC into the body and stamps it with the local
// time (or the time a test set, archive/testing.h).
void arc_stamp_header(arc_header& header);
// When a member was written into the archive, as its header keeps it
// (local time; informational only).
struct arc_time {
    unsigned year, month, day;  // month 1..12
    unsigned hour, minute, second;
};
arc_time arc_member_time(const arc_header& header);

// Moves the archive's read position past the member's data.
void arc_skip_data(detail::arc_stream& archive, const arc_header& header);
// Writes the header to the new archive and copies the member's data (an
// interrupt is looked for between chunks).
void arc_copy_member(detail::arc_stream& archive, detail::arc_stream& new_archive, const arc_header& header);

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
