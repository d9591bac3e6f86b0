/*
 * Reads, writes and stamps member headers, copies or skips member data, and computes the 16-bit
 * CRC over headers and contents. A header travels as its raw body: reading verifies the check over
 * those bytes before it fills the fields, and stamping puts the fields back into the body. A
 * caller that changes sizes, method or file CRC therefore has to stamp before it writes, or the
 * old bytes go out. Failures leave as arc_error exceptions.
 */
#include "archive/arc_format.h"

#include <array>
#include <atomic>
#include <utility>

#include "archive/arc_stream.h"
#include "archive/testing.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/terminal.h"
#include "platform/w1250.h"

namespace velkor {

using namespace detail;

namespace {

// crc_table[0] is the byte-wise table; crc_table[k] advances a byte through
// k + 1 steps at once, so eight bytes are folded in per round. Made by the
// compiler, so that no command has to build it and none can race another
// building it.
using crc_tables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr crc_tables make_crc_tables() {
    crc_tables t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned r = i;
        // 0x8408 is 0x1021 with its bits reversed, since the low bit leaves the register first.
        // For i = 1 the eight steps end at 0x1189.
        for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ 0x8408 : r >> 1;
        t[0][i] = static_cast<std::uint16_t>(r);
    }
    for (int k = 1; k < 8; ++k)
        for (unsigned i = 0; i < 256; ++i) {
            const unsigned prev = t[k - 1][i];
            // Feeds one more zero byte to the entry of the table before, so the tables have to be
            // filled in rising k.
            t[k][i] = static_cast<std::uint16_t>((prev >> 8) ^ t[0][prev & 0xFF]);
        }
    return t;
}

constexpr crc_tables crc_table = make_crc_tables();

// Null means the real clock. Only the pointer is kept, so the time it points to must outlive every
// stamping that uses it.
std::atomic<const std::tm*> fixed_time{nullptr};

bool read_exact(arc_stream& file, unsigned char* buffer, std::size_t count) {
    return file.read(buffer, count) == count;
}

[[noreturn]] void bad_header() { arc_raise("Hibás fejléc!"_w1250); }

}  // namespace

// Only the pointer to the message is kept, here and in the two functions below, so the text has to
// outlive the unwinding.
void arc_raise(const char* message) { throw arc_error{message, {}, false}; }

void arc_raise_about(std::string file, const char* message) { throw arc_error{message, std::move(file), false}; }

void arc_raise_general(const char* message) { throw arc_error{message, {}, true}; }

void arc_check_interrupt() {
    if (platform::interrupted()) arc_raise_general("Megszakítva!"_w1250);
}

void arc_set_fixed_time(const std::tm* time) { fixed_time = time; }

std::uint16_t crc16_update(std::uint16_t crc, const unsigned char* p, std::size_t count) {
    unsigned c = crc;
    for (; count >= 8; count -= 8, p += 8) {
        // The register is 16 bits wide, so it mixes with the first two bytes only; the other six
        // index their tables directly. The first byte still has seven to come after it and takes
        // table 7, the last takes table 0.
        c ^= p[0] | p[1] << 8;
        c = crc_table[7][c & 0xFF] ^ crc_table[6][c >> 8] ^ crc_table[5][p[2]] ^ crc_table[4][p[3]] ^
            crc_table[3][p[4]] ^ crc_table[2][p[5]] ^ crc_table[1][p[6]] ^ crc_table[0][p[7]];
    }
    for (; count > 0; --count, ++p) c = crc_table[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return static_cast<std::uint16_t>(c);
}

namespace {

// A linear map of the 16-bit register, by the images of its 16 bits.
using crc_map = std::array<std::uint16_t, 16>;

std::uint16_t image(const crc_map& m, std::uint16_t v) {
    std::uint16_t out = 0;
    // By linearity the image of v is the XOR of the images of its set bits: v = 5 gives m[0] ^
    // m[2].
    for (int i = 0; i < 16; ++i)
        if (v >> i & 1) out ^= m[static_cast<std::size_t>(i)];
    return out;
}

// a after b.
crc_map compose(const crc_map& a, const crc_map& b) {
    crc_map out{};
    for (std::size_t i = 0; i < 16; ++i) out[i] = image(a, b[i]);
    return out;
}

}  // namespace

std::uint16_t crc16_after_zeros(std::uint16_t crc, std::uint64_t count) {
    crc_map step{};  // one zero byte
    for (int i = 0; i < 16; ++i) {
        const unsigned c = 1u << i;
        // The byte-wise step with a zero byte. Bits 8 and up have an empty low byte, so they are
        // merely shifted: bit 8 becomes bit 0.
        step[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(crc_table[0][c & 0xFF] ^ (c >> 8));
    }
    // Squaring makes step stand for 1, 2, 4, 8 and so on zero bytes, and the set bits of count
    // choose which apply: 5 uses 1 and 4. The work grows with the number of bits in count, not
    // with count.
    for (; count > 0; count >>= 1, step = compose(step, step))
        if (count & 1) crc = image(step, crc);
    return crc;
}

int arc_read_header(arc_stream& archive, arc_header& header) {
    unsigned char word[2];
    // A size that cannot be read counts as too large: the end mark is missing.
    if (!read_exact(archive, word, 2)) bad_header();
    const unsigned size = get16(word);
    if (size == 0) return 0;
    // A body too short for its fixed fields cannot be a header either.
    if (size > static_cast<unsigned>(arc_max_header) || size < static_cast<unsigned>(arc_header_fixed))
        bad_header();
    if (!read_exact(archive, header.body, size)) bad_header();
    const std::uint16_t check = crc16_update(0xFFFF, header.body, size);
    // The check is stored complemented. It is compared before any field is filled, so a failure
    // leaves the old fields beside a body already overwritten.
    if (!read_exact(archive, word, 2) || get16(word) != (check ^ 0xFFFFu)) bad_header();

    const unsigned char* h = header.body;
    header.size = size;
    header.method = get16(h);
    header.compressed_size = get32(h + 8);
    header.uncompressed_size = get32(h + 12);
    header.file_crc = static_cast<std::uint16_t>(get16(h + 16));
    // Ends a name that fills the body; at the largest size, 1042, this is the spare last byte of
    // the array.
    header.body[size] = 0;

    char* base = header.name_field();
    // Keeps what follows the last separator, so DIR\A.TXT becomes a.txt. The name points into this
    // header's body and lasts only until the next read into it.
    for (char* p = base; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    header.name = platform::ansi_lower(base);

    for (;;) {
        if (!read_exact(archive, word, 2)) bad_header();
        const unsigned skip = get16(word);
        if (skip == 0) break;
        // An extension takes its size word, that many bytes and two more: a size of 10 skips 12.
        // The zero word that ends the list leaves the archive at the member's data.
        if (!archive.skip(skip + 2)) bad_header();
    }
    return 1;
}

void arc_write_header(arc_stream& new_archive, const arc_header& header) {
    unsigned char word[2];
    put16(word, header.size);
    unsigned char tail[4];
    // Computed afresh from the body, because reading lowers the name in place and the check once
    // read no longer fits it.
    put16(tail, crc16_update(0xFFFF, header.body, header.size) ^ 0xFFFFu);
    // The zero word is an empty extension list, so a copied member loses the extensions it had.
    put16(tail + 2, 0);
    if (!new_archive.write(word, 2) || !new_archive.write(header.body, header.size) || !new_archive.write(tail, 4))
        arc_raise("Írás hiba!"_w1250);
}

void arc_stamp_header(arc_header& header) {
    unsigned char* h = header.body;
    put16(h, header.method);
    put32(h + 8, header.compressed_size);
    put32(h + 12, header.uncompressed_size);
    put16(h + 16, header.file_crc);

    // Loaded once, so that the test and the use see the same pointer even if another thread sets
    // it meanwhile.
    const std::tm* fixed = fixed_time;
    const std::tm now = fixed ? *fixed : platform::local_tm_now();
    h[2] = 0;
    // Seconds fill the low six bits; above them 128 marks summer time, 64 standard time and
    // neither an unknown state. Second 30 in summer gives 158.
    h[3] = static_cast<unsigned char>(now.tm_sec + (now.tm_isdst > 0 ? 128 : now.tm_isdst == 0 ? 64 : 0));
    // The 15th at 13:45 gives 15 * 2048 + 13 * 64 + 45 = 31597, which arc_member_time takes apart
    // with the same shifts.
    put16(h + 4, static_cast<unsigned>(now.tm_mday * 2048 + now.tm_hour * 64 + now.tm_min));
    // Years count from 1900 and months from 0: March 2024 gives 124 * 16 + 2 = 1986.
    put16(h + 6, static_cast<unsigned>(now.tm_year * 16 + now.tm_mon));
}

arc_time arc_member_time(const arc_header& header) {
    const unsigned char* h = header.body;
    const unsigned day_time = get16(h + 4);
    const unsigned year_month = get16(h + 6);
    return {(year_month >> 4) + 1900, (year_month & 15) + 1, day_time >> 11, (day_time >> 6) & 31, day_time & 63,
            h[3] & 63u};
}

void arc_skip_data(arc_stream& archive, const arc_header& header) {
    if (!archive.skip(header.compressed_size)) arc_raise("Olvasási hiba!"_w1250);
}

void arc_copy_member(arc_stream& archive, arc_stream& new_archive, const arc_header& header) {
    // The archive must stand at the member's first data byte, where arc_read_header leaves it.
    arc_write_header(new_archive, header);
    unsigned char buffer[4096];
    for (std::uint32_t left = header.compressed_size; left > 0;) {
        arc_check_interrupt();
        const std::size_t n = left < sizeof buffer ? left : sizeof buffer;
        if (!read_exact(archive, buffer, n)) arc_raise("Olvasási hiba!"_w1250);
        if (!new_archive.write(buffer, n)) arc_raise("Írási hiba!"_w1250);
        left -= static_cast<std::uint32_t>(n);
    }
}

}  // namespace velkor
