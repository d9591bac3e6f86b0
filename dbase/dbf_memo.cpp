// Memo texts: a memo field holds the number of the block where its text
// starts in the memo file. A text is stored with two 0x1A bytes after it:
// readers here stop at the first, other programs (and dBase itself) at the
// pair, and without the second one an in-place rewrite with a shorter text
// would show them the old text's tail as well. The second byte always fits
// the blocks a text is given, (L + 1) / 512 + 1 blocks for L + 2 bytes.
//
// Fresh blocks come from `next_free_block` in the memo header, read and
// advanced under a lock on the header block, so two writers anywhere never
// take the same blocks. Blocks are never reused.
#include <algorithm>
#include <cstring>
#include <string>

#include "dbase/dbf.h"
#include "format/number_words.h"
#include "platform/codepage.h"

namespace velkor {

using namespace dbase_format;

namespace {

constexpr char text_ends[] = {static_cast<char>(text_end), static_cast<char>(text_end)};
constexpr std::int64_t furthest = INT32_MAX;

// The number text read as a decimal integer: leading spaces, a sign,
// digits; anything that is no number reads 0. Large enough values stay
// large (they are then beyond every file).
std::int64_t block_number(const char* text) {
    if (!text) return 0;
    while (*text == ' ') ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    std::int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = std::min<std::int64_t>(value * 10 + (*text - '0'), furthest);
    return negative ? -value : value;
}

int digit_count(std::uint32_t value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

bool dbf::stored_memo(const char* number_text, std::size_t limit, std::string& out) {
    const std::int64_t block = block_number(number_text);
    if (block <= 0 || !memo_file || !memo_file->handle || !is_open || header.version != version_memo) return true;
    const std::int64_t start = block * block_size;
    if (start > furthest) return true;
    char piece[block_size];
    for (std::int64_t at = start; at < furthest && out.size() < limit; at += block_size) {
        std::uint32_t got = 0;
        if (!platform::file_read_at(memo_file->handle, static_cast<std::uint64_t>(at), piece, block_size, &got))
            return false;
        const std::size_t room = std::min<std::size_t>(got, limit - out.size());
        const char* end =
            std::find_if(piece, piece + room, [](char c) { return c == static_cast<char>(text_end) || c == '\0'; });
        out.append(piece, static_cast<std::size_t>(end - piece));
        if (end != piece + room || got < block_size) break;
    }
    return true;
}

// A text that cannot be read to its end reads as far as it could.
const char* dbf::read_memo(const char* number_text) {
    if (!memo_text) return "";
    std::string text;
    stored_memo(number_text, memo_text_size - 1, text);
    std::memcpy(memo_text.get(), text.data(), text.size());
    memo_text[text.size()] = '\0';
    if (oem) platform::oem_to_ansi(memo_text.get(), memo_text.get());
    return memo_text.get();
}

bool dbf::whole_memo(const char* number_text, std::string& text) {
    text.clear();
    if (!stored_memo(number_text, std::string::npos, text)) return false;
    if (oem) platform::oem_to_ansi(text.c_str(), text.data());
    return true;
}

int dbf::write_memo(int i, const char* text) {
    if (!is_open || i < 0 || i >= field_count || !memo_file || !memo_file->handle) return 0;
    if (!memo_file->lock(0, block_size)) return 0;
    int result = 0;
    if (read_at(*memo_file, 0, memo_header, memo_header_size)) {
        std::string stored = text ? text : "";
        if (oem) platform::ansi_to_oem(stored.data(), stored.data());
        stored.append(text_ends, sizeof text_ends);
        const std::size_t length = stored.size() - sizeof text_ends;
        const std::int64_t block = block_number(field_text(i));
        if (length + 1 < block_size && block > 0)
            result = write_at(*memo_file, block * block_size, stored.data(), static_cast<std::uint32_t>(stored.size()));
        else
            result = write_new_blocks(i, stored);
    }
    memo_file->unlock(0, block_size);
    return result;
}

// Places the text at next_free_block and points the field there. The record
// goes to the file first (without the lock it needs, nothing else is
// written); when the text or the advanced header cannot follow it, the
// record gets its old block number back, so that no record names blocks
// another text may take later.
bool dbf::write_new_blocks(int i, const std::string& stored) {
    std::uint32_t next = get_u32(memo_header);
    if (next == 1) {
        // Block 1 is never used; it is written now so that it exists.
        next = 2;
        put_u32(memo_header, next);
        static const unsigned char zeros[2 * block_size - memo_header_size] = {};
        if (!write_at(*memo_file, memo_header_size, zeros, sizeof zeros)) return false;
    }
    // A header left behind by other software must not make this text
    // overwrite texts that follow it.
    const std::uint32_t size = memo_file->file_length();
    if (size != INVALID_FILE_SIZE) next = std::max(next, (size + block_size - 1) / block_size);

    const std::size_t length = stored.size() - sizeof text_ends;
    const auto blocks = static_cast<std::uint32_t>((length + 1) / block_size + 1);
    const int width = field_width(i);
    if (next < 2 || std::int64_t{next} * block_size + stored.size() > furthest || digit_count(next) > width)
        return false;

    char* field = record.get() + offsets[i];
    const std::string kept(field, static_cast<std::size_t>(width));
    put_field(i, format_long(static_cast<long>(next), std::min(width, memo_field_width), -1));
    if (!write_record()) {
        std::memcpy(field, kept.data(), kept.size());
        return false;
    }
    put_u32(memo_header, next + blocks);
    if (!write_at(*memo_file, std::int64_t{next} * block_size, stored.data(),
                  static_cast<std::uint32_t>(stored.size())) ||
        !write_at(*memo_file, 0, memo_header, memo_header_size)) {
        std::memcpy(field, kept.data(), kept.size());
        write_record();
        return false;
    }
    return true;
}

}  // namespace velkor
