#include "archive/arc_format.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/w1250.h"

namespace velkor {

arc_state arc;
std::uint16_t tree_left[arc_tree_nodes];
std::uint16_t tree_right[arc_tree_nodes];

namespace {

// crc_table[0] is the byte-wise table; crc_table[k] advances a byte through
// k + 1 steps at once, so eight bytes are folded in per round.
std::uint16_t crc_table[8][256];

const std::tm* fixed_time = nullptr;

// fseek takes a long, which is 32 bits on Windows; members reach 4 GiB.
bool seek_forward(std::FILE* file, std::uint32_t distance) {
    constexpr std::uint32_t step = 0x40000000;
    while (distance > 0) {
        const std::uint32_t n = distance < step ? distance : step;
        if (std::fseek(file, static_cast<long>(n), SEEK_CUR) != 0) return false;
        distance -= n;
    }
    return true;
}

bool read_exact(std::FILE* file, unsigned char* buffer, std::size_t count) {
    return std::fread(buffer, 1, count, file) == count;
}

[[noreturn]] void bad_header() { arc_raise("Hibás fejléc!"_w1250); }

}  // namespace

void arc_raise(const char* message) { throw arc_error{message}; }

void arc_set_fixed_time(const std::tm* time) { fixed_time = time; }

void crc16_make_table() {
    for (unsigned i = 0; i < 256; ++i) {
        unsigned r = i;
        for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ 0x8408 : r >> 1;
        crc_table[0][i] = static_cast<std::uint16_t>(r);
    }
    for (int k = 1; k < 8; ++k)
        for (unsigned i = 0; i < 256; ++i) {
            const unsigned prev = crc_table[k - 1][i];
            crc_table[k][i] = static_cast<std::uint16_t>((prev >> 8) ^ crc_table[0][prev & 0xFF]);
        }
}

std::uint16_t crc16_update(std::uint16_t crc, const unsigned char* p, std::size_t count) {
    unsigned c = crc;
    for (; count >= 8; count -= 8, p += 8) {
        c ^= p[0] | p[1] << 8;
        c = crc_table[7][c & 0xFF] ^ crc_table[6][c >> 8] ^ crc_table[5][p[2]] ^ crc_table[4][p[3]] ^
            crc_table[3][p[4]] ^ crc_table[2][p[5]] ^ crc_table[1][p[6]] ^ crc_table[0][p[7]];
    }
    for (; count > 0; --count, ++p) c = crc_table[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return static_cast<std::uint16_t>(c);
}

std::size_t crc16_read(void* buffer, std::size_t count, std::FILE* file) {
    const std::size_t n = std::fread(buffer, 1, count, file);
    arc.uncompressed_size += static_cast<std::uint32_t>(n);
    arc.crc = crc16_update(arc.crc, static_cast<const unsigned char*>(buffer), n);
    return n;
}

void crc16_write(const void* buffer, std::size_t count, std::FILE* file) {
    if (std::fwrite(buffer, 1, count, file) != count) arc_raise("Írás hiba!"_w1250);
    arc.crc = crc16_update(arc.crc, static_cast<const unsigned char*>(buffer), count);
}

int arc_read_header() {
    unsigned char word[2];
    // A size that cannot be read counts as too large: the end mark is missing.
    if (!read_exact(arc.archive, word, 2)) bad_header();
    const unsigned size = get16(word);
    if (size == 0) return 0;
    // A body too short for its fixed fields cannot be a header either.
    if (size > static_cast<unsigned>(arc_max_header) || size < static_cast<unsigned>(arc_header_fixed))
        bad_header();
    arc.crc = 0xFFFF;
    if (crc16_read(arc.header, size, arc.archive) != size) bad_header();
    if (!read_exact(arc.archive, word, 2) || get16(word) != (arc.crc ^ 0xFFFFu)) bad_header();

    const unsigned char* h = arc.header;
    arc.header_size = size;
    arc.method = get16(h);
    arc.compressed_size = get32(h + 8);
    arc.uncompressed_size = get32(h + 12);
    arc.file_crc = static_cast<std::uint16_t>(get16(h + 16));
    arc.header[size] = 0;

    char* base = arc.name_field();
    for (char* p = base; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    arc.name = platform::ansi_lower(base);

    for (;;) {
        if (!read_exact(arc.archive, word, 2)) bad_header();
        const unsigned skip = get16(word);
        if (skip == 0) break;
        if (!seek_forward(arc.archive, skip + 2)) bad_header();
    }
    return 1;
}

void arc_write_header() {
    unsigned char word[2];
    put16(word, arc.header_size);
    if (std::fwrite(word, 1, 2, arc.new_archive) != 2) arc_raise("Írás hiba!"_w1250);
    arc.crc = 0xFFFF;
    crc16_write(arc.header, arc.header_size, arc.new_archive);
    unsigned char tail[4];
    put16(tail, arc.crc ^ 0xFFFFu);
    put16(tail + 2, 0);
    if (std::fwrite(tail, 1, 4, arc.new_archive) != 4) arc_raise("Írás hiba!"_w1250);
}

void arc_stamp_header() {
    unsigned char* h = arc.header;
    put16(h, arc.method);
    put32(h + 8, arc.compressed_size);
    put32(h + 12, arc.uncompressed_size);
    put16(h + 16, arc.file_crc);

    std::tm now{};
    if (fixed_time) {
        now = *fixed_time;
    } else {
        const std::time_t t = std::time(nullptr);
        if (const std::tm* local = std::localtime(&t)) now = *local;
        else now.tm_isdst = -1;
    }
    h[2] = 0;
    h[3] = static_cast<unsigned char>(now.tm_sec + (now.tm_isdst > 0 ? 128 : now.tm_isdst == 0 ? 64 : 0));
    put16(h + 4, static_cast<unsigned>(now.tm_mday * 2048 + now.tm_hour * 64 + now.tm_min));
    put16(h + 6, static_cast<unsigned>(now.tm_year * 16 + now.tm_mon));
}

void arc_skip_data() {
    if (!seek_forward(arc.archive, arc.compressed_size)) arc_raise("Olvasási hiba!"_w1250);
}

void arc_copy_member() {
    arc_write_header();
    unsigned char buffer[4096];
    for (std::uint32_t left = arc.compressed_size; left > 0;) {
        const std::size_t n = left < sizeof buffer ? left : sizeof buffer;
        if (!read_exact(arc.archive, buffer, n)) arc_raise("Olvasási hiba!"_w1250);
        if (std::fwrite(buffer, 1, n, arc.new_archive) != n) arc_raise("Írási hiba!"_w1250);
        left -= static_cast<std::uint32_t>(n);
    }
}

}  // namespace velkor
