#include "fileio/files.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>

#include "platform/codepage.h"
#include "text/settings.h"

namespace velkor {
namespace {

// What the converting write mode encodes, in Windows-1250. Some letters
// stand twice; the first position counts.
constexpr unsigned char default_utf8_chars[files::utf8_char_count] = {
    0xF6, 0xF5, 0xFC, 0xFB, 0xFA, 0xF3, 0xE9, 0xE1, 0xED, 0xD6, 0xD5, 0xDC, 0xDB,
    0xDA, 0xD3, 0xC9, 0xC1, 0xCD, 0xDF, 0xE4, 0xB0, 0xD7, 0xEB, 0xAE, 0xA9, 0xF7,
    0xA3, 0xE4, 0xD0, 0xA4, 0xA7, 0xD4, 0xF4, 0xBC, 0x8A, 0x8E, 0x9A, 0x9E, 0xC4,
    0xE4, 0xC7, 0xE7, 0xCA, 0xEA, 0xCB, 0xEB, 0xCE, 0xEE, 0xD1, 0xF1, 0xDD,
};

using pair_table = std::array<std::array<unsigned char, 2>, files::utf8_char_count>;

// Their UTF-8 forms, taken once from the code-page tables (every one of them
// is two bytes long).
const pair_table& default_utf8_pairs() {
    static const pair_table table = [] {
        pair_table pairs{};
        for (int i = 0; i < files::utf8_char_count; ++i) {
            const char c[2] = {static_cast<char>(default_utf8_chars[i]), 0};
            const std::string utf8 = platform::ansi_to_utf8(c);
            pairs[i] = {static_cast<unsigned char>(utf8[0]), static_cast<unsigned char>(utf8[1])};
        }
        return pairs;
    }();
    return table;
}

constexpr char default_separator[] = "\r\n";

}  // namespace

char* xor_with_key(char* buffer, std::uint32_t count, const char* key) {
    if (!buffer || !key || !*key) return buffer;
    const std::size_t length = std::strlen(key);
    for (std::uint32_t i = 0, k = 0; i < count; ++i) {
        buffer[i] = static_cast<char>(buffer[i] ^ key[k]);
        if (++k == length) k = 0;
    }
    return buffer;
}

files::files(const char* path, int size) : line_size(std::max(size, 0)) {
    std::memcpy(separator, default_separator, sizeof default_separator);
    std::memset(separator + sizeof default_separator, 0, sizeof separator - sizeof default_separator);
    constexpr unsigned char mark[4] = {0xEF, 0xBB, 0xBF, 0};
    std::memcpy(bom, mark, sizeof bom);
    std::memcpy(utf8_chars, default_utf8_chars, utf8_char_count);
    utf8_chars[utf8_char_count] = 0;
    std::memcpy(utf8_pairs, default_utf8_pairs().data(), sizeof utf8_pairs);
    line_buffer = new char[static_cast<std::size_t>(line_size) + 3]();
    take_path(path);
}

files::~files() {
    close();
    delete[] line_buffer;
    delete[] key;
}

// A path that does not fit is kept cut for display, but never opened: the
// cut text names another file.
void files::take_path(const char* path) {
    const char* text = path ? path : "";
    const std::size_t length = std::strlen(text);
    path_too_long_ = length >= path_size;
    const std::size_t kept = std::min<std::size_t>(length, path_size - 1);
    std::memcpy(file_path, text, kept);
    file_path[kept] = 0;
}

int files::open(std::uint32_t access, std::uint32_t share_mode, std::uint32_t creation_disposition,
                std::uint32_t flags_and_attributes) {
    close();  // a handle still open would be lost
    if (!path_too_long_)
        handle = platform::file_open(file_path, access, share_mode, creation_disposition, flags_and_attributes);
    return opened();
}

int files::open_for_reading(std::uint32_t share_mode, std::uint32_t flags_and_attributes) {
    close();
    if (!path_too_long_) handle = platform::file_open_for_reading(file_path, share_mode, flags_and_attributes);
    return opened();
}

int files::opened() {
    if (!handle) {
        at_start = at_end = 1;
        return 0;
    }
    if (file_length() == 0) at_start = at_end = 1;
    return 1;
}

int files::close() {
    if (!handle) return 0;
    const bool closed = platform::file_close(handle);
    handle = nullptr;
    return closed ? 1 : 0;
}

void files::attach(const char* new_path) {
    close();
    take_path(new_path);
    handle = nullptr;
}

std::uint32_t files::seek(std::int32_t distance, std::uint32_t method) {
    return platform::file_seek(handle, distance, method);
}

std::uint32_t files::position() { return seek(0, FILE_CURRENT); }

std::uint32_t files::file_length() { return platform::file_size(handle); }

int files::read_bytes(void* buffer, std::uint32_t count, std::uint32_t* bytes_read) {
    std::uint32_t ignored = 0;
    if (!bytes_read) bytes_read = &ignored;
    *bytes_read = 0;
    at_start = 0;
    // At or beyond the end (a position past the end counts too, or a line
    // loop would never end); also when nothing is open. A position that
    // cannot be asked for is a failed read, not the end.
    const std::uint32_t at = position();
    if (handle && at == INVALID_SET_FILE_POINTER) {
        at_end = 0;
        return 0;
    }
    if (at >= file_length()) {
        at_end = 1;
        return 0;
    }
    at_end = 0;
    const bool ok = transfer_in(static_cast<char*>(buffer), count, bytes_read);
    // Only the bytes read: the rest of the caller's buffer is not ours.
    xor_with_key(static_cast<char*>(buffer), *bytes_read, key);
    return ok ? 1 : 0;
}

int files::write_bytes(void* buffer, std::uint32_t count, std::uint32_t* bytes_written) {
    std::uint32_t ignored = 0;
    if (!bytes_written) bytes_written = &ignored;
    *bytes_written = 0;
    if (utf8_mode) return write_converted(static_cast<const unsigned char*>(buffer), count, bytes_written);
    xor_with_key(static_cast<char*>(buffer), count, key);
    return platform::file_write(handle, buffer, count, bytes_written) ? 1 : 0;
}

// The converted text goes through a fixed work buffer, a write each time it
// is full: a source byte grows to at most five bytes, so any count fits
// without a buffer five times its size. Stops at the first failed write.
int files::write_converted(const unsigned char* source, std::uint32_t count, std::uint32_t* bytes_written) {
    std::array<unsigned char, 256> position_of{};  // 0: not encoded; else position + 1
    for (int i = utf8_char_count; i-- > 0;) position_of[utf8_chars[i]] = static_cast<unsigned char>(i + 1);

    constexpr std::size_t work_size = 16384;
    constexpr std::size_t longest = 5;  // "&#38;"
    unsigned char work[work_size];
    std::size_t used = 0;
    const auto flush = [&] {
        std::uint32_t put = 0;
        const bool ok = platform::file_write(handle, work, static_cast<std::uint32_t>(used), &put);
        *bytes_written += put;
        const bool whole = ok && put == used;
        used = 0;
        return whole;
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        if (used + longest > work_size && !flush()) return 0;
        const unsigned char c = source[i];
        if (c == '&') {
            std::memcpy(work + used, "&#38;", longest);
            used += longest;
        } else if (const int at = position_of[c]) {
            work[used++] = utf8_pairs[at - 1][0];
            work[used++] = utf8_pairs[at - 1][1];
        } else {
            work[used++] = c;
        }
    }
    return flush() ? 1 : 0;
}

int files::write_bom() {
    std::uint32_t put = 0;
    return platform::file_write(handle, bom, 3, &put) && put == 3 ? 1 : 0;
}

char* files::read_all() {
    const std::uint32_t size = file_length();
    if (size == INVALID_FILE_SIZE || seek(0, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return nullptr;
    char* text = new (std::nothrow) char[static_cast<std::size_t>(size) + 1];
    if (!text) return nullptr;
    at_start = 0;
    at_end = size == 0 ? 1 : 0;
    std::uint32_t got = 0;
    if (!transfer_in(text, size, &got)) {
        delete[] text;
        return nullptr;
    }
    xor_with_key(text, got, key);
    text[got] = 0;
    return text;
}

// Reads until `count` bytes are in or the file ends, whatever the pieces the
// system delivers: a disk file gives them whole anyway, and callers (line
// reading above all) take a short count for the end of the data.
bool files::transfer_in(char* buffer, std::uint32_t count, std::uint32_t* done) {
    *done = 0;
    while (*done < count) {
        std::uint32_t part = 0;
        if (!platform::file_read(handle, buffer + *done, count - *done, &part)) return false;
        if (part == 0) break;
        *done += part;
    }
    return true;
}

int files::effective_separator_length() const {
    return std::clamp(separator_length, 0, separator_size - 1);
}

void files::keep_line(const char* line) {
    const std::size_t length = strnlen(line, static_cast<std::size_t>(line_size));
    std::memmove(line_buffer, line, length);
    line_buffer[length] = 0;
}

int files::read_next_line(char* buffer, int maximum, std::uint32_t* bytes_read) {
    std::uint32_t ignored = 0;
    if (!bytes_read) bytes_read = &ignored;
    *bytes_read = 0;
    const auto m = static_cast<std::uint32_t>(std::max(maximum, 0));
    const std::uint32_t p = position();
    const std::uint32_t size = file_length();
    const std::uint32_t n = p < size ? std::min(size - p, m) : 0;

    std::memset(buffer, 0, m + 1);
    if (handle && (p == INVALID_SET_FILE_POINTER || size == INVALID_FILE_SIZE)) {
        at_end = 0;
        return 0;
    }
    // Nothing read is no line, also when the maximum leaves no room for one:
    // a reading loop must end.
    if (!read_bytes(buffer, n, bytes_read) || *bytes_read == 0) {
        seek(-static_cast<std::int32_t>(*bytes_read), FILE_CURRENT);
        buffer[0] = 0;
        return 0;
    }
    // The count actually read, not the one asked for: a short read must not
    // move the position back too far.
    const std::uint32_t got = *bytes_read;
    const auto length = static_cast<std::uint32_t>(effective_separator_length());
    std::uint32_t i = got;
    if (length > 0 && got >= length) {
        const char* found = std::search(buffer, buffer + got, separator, separator + length);
        if (found != buffer + got) i = static_cast<std::uint32_t>(found - buffer);
    }
    buffer[i] = 0;
    if (i < got && got - i > length) {
        // Back to the start of the next line; where that fails, the line is
        // not read at all (it would lose the text read beyond it).
        const std::uint32_t beyond = got - i - length;
        if (seek(-static_cast<std::int32_t>(beyond), FILE_CURRENT) == INVALID_SET_FILE_POINTER) {
            seek(-static_cast<std::int32_t>(got), FILE_CURRENT);
            buffer[0] = 0;
            *bytes_read = 0;
            return 0;
        }
        *bytes_read = got - beyond;
    }
    keep_line(buffer);
    return 1;
}

// Backwards, the text before the position is read in one piece of at most
// `maximum` bytes; a separator at its end is the one that ends the line
// wanted, and the line begins after the last separator before that. The
// separator in use is honoured whatever its length.
char* files::read_prev_line(char* buffer, int maximum, std::uint32_t* bytes_read) {
    std::uint32_t ignored = 0;
    if (!bytes_read) bytes_read = &ignored;
    *bytes_read = 0;
    buffer[0] = 0;
    line_buffer[0] = 0;
    if (!handle) return buffer;
    const std::uint32_t p = position();
    const std::uint32_t size = file_length();
    at_end = p == size ? 1 : 0;
    at_start = p == 0 ? 1 : 0;
    const std::uint32_t piece = std::min(p, static_cast<std::uint32_t>(std::max(maximum, 0)));
    if (at_start || piece == 0) return buffer;

    if (seek(-static_cast<std::int32_t>(piece), FILE_CURRENT) == INVALID_SET_FILE_POINTER) return buffer;
    // Only the whole piece will do: a short one would skip the bytes nearest
    // the position.
    std::uint32_t got = 0;
    if (!read_bytes(buffer, piece, &got) || got != piece) {
        seek(static_cast<std::int32_t>(piece - got), FILE_CURRENT);
        buffer[0] = 0;
        return buffer;
    }
    *bytes_read = got;
    const auto length = static_cast<std::uint32_t>(effective_separator_length());
    std::uint32_t end = got;
    if (length > 0 && end >= length && std::memcmp(buffer + end - length, separator, length) == 0) end -= length;
    buffer[end] = 0;

    const char* found = buffer + end;
    if (length > 0 && end >= length) {
        const char* last = std::find_end(buffer, buffer + end, separator, separator + length);
        if (last != buffer + end) found = last;
    }
    if (found == buffer + end) {
        // No separator: the piece is the line (all of it when it reaches the
        // start of the file); the position goes to the piece's start.
        seek(-static_cast<std::int32_t>(got), FILE_CURRENT);
        keep_line(buffer);
        return buffer;
    }
    const auto line_start = static_cast<std::uint32_t>(found - buffer) + length;
    seek(static_cast<std::int32_t>(line_start) - static_cast<std::int32_t>(got), FILE_CURRENT);
    *bytes_read = got - line_start;
    keep_line(buffer + line_start);
    std::strcpy(buffer, line_buffer);
    return buffer;
}

char* files::read_lines(int count, char* buffer) {
    std::uint32_t got = 0;
    if (count >= 0) {
        for (int i = 0; i < std::max(count, 1); ++i)
            if (!read_next_line(buffer, line_size, &got) || position() >= file_length()) break;
    } else if (position() > 0) {
        for (long long i = 0; i < -static_cast<long long>(count); ++i) {
            const std::uint32_t before = position();
            read_prev_line(buffer, line_size, &got);
            const std::uint32_t after = position();
            if (after == 0 || after == before) break;  // the start, or no way back (a failed read)
        }
    } else {
        read_next_line(buffer, line_size, &got);
    }
    if (setting_int(SET_OEMTOANSI) != 0) platform::oem_to_ansi(buffer, buffer);
    return buffer;
}

int files::line_count() {
    if (!handle) return 0;
    const std::uint32_t start = position();
    const flag end_before = at_end;
    const flag start_before = at_start;
    int count = 0;
    while (read_next_line(line_buffer, line_size, nullptr)) ++count;  // each one moves on
    // Back to the start, in steps that fit the 32-bit signed distance.
    std::uint32_t now = position();
    while (now != start && now != INVALID_SET_FILE_POINTER) {
        const std::uint32_t step = std::min<std::uint32_t>(now - start, 0x7FFFFFFF);
        now = seek(-static_cast<std::int32_t>(step), FILE_CURRENT);
    }
    at_end = end_before;
    at_start = start_before;
    return count;
}

char* files::last_line() { return line_buffer; }

int files::set_separator(const char* text) {
    if (!text) return 0;
    const std::size_t length = strnlen(text, separator_size);
    if (length == 0 || length >= separator_size) return 0;
    std::memcpy(separator, text, length);
    std::memset(separator + length, 0, separator_size - length);
    separator_length = static_cast<int>(length);
    return 1;
}

void files::set_key(const char* text) {
    delete[] key;
    key = nullptr;
    key_length = 0;
    if (!text || !*text) return;
    const std::size_t length = std::strlen(text);
    key = new char[length + 1];
    std::memcpy(key, text, length + 1);
    key_length = static_cast<int>(length);
}

int files::lock(std::uint32_t offset, std::uint32_t count) {
    lock_offset = static_cast<int>(offset);
    return platform::file_lock(handle, offset, count) ? 1 : 0;
}

int files::unlock(std::uint32_t offset, std::uint32_t count) {
    lock_offset = static_cast<int>(offset);
    return platform::file_unlock(handle, offset, count) ? 1 : 0;
}

int files::file_info(platform::file_information* information) {
    return platform::file_info(handle, information) ? 1 : 0;
}

std::uint32_t files::file_type() { return platform::file_type(handle); }

}  // namespace velkor
