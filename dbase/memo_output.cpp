/*
 * Lays texts out in whole blocks while next_ holds the first free one. That number reaches the
 * header only in finish, so finish has to follow the last add.
 */
#include "dbase/memo_output.h"

#include <algorithm>
#include <cstring>

#include "format/number_words.h"

namespace velkor::detail {

using namespace dbase_format;

namespace {

constexpr std::uint64_t furthest = INT32_MAX;

}  // namespace

memo_output::memo_output(const dbf& table, const char* path) : out_(table, path) {
    std::string start(2 * block_size, '\0');
    start[memo_version_offset] = static_cast<char>(memo_version);
    out_.write(start);
}

std::uint32_t memo_output::add(std::string_view stored) {
    // Room for the text and its two end marks, rounded up: block_size - 2 bytes fill one block
    // exactly, block_size - 1 take two.
    const auto blocks = static_cast<std::uint32_t>((stored.size() + 1) / block_size + 1);
    // Checked before anything is written, so a refused text leaves the file and next_ as they
    // were.
    if ((std::uint64_t{next_} + blocks) * block_size > furthest) return 0;
    out_.write(stored);
    const char ends[] = {static_cast<char>(text_end), static_cast<char>(text_end)};
    out_.write({ends, sizeof ends});
    out_.write(std::string(std::size_t{blocks} * block_size - stored.size() - sizeof ends, '\0'));
    const std::uint32_t first = next_;
    next_ += blocks;
    return first;
}

bool memo_output::finish() {
    unsigned char next[4];
    put_u32(next, next_);
    out_.write_at_start({reinterpret_cast<const char*>(next), sizeof next});
    return out_.finish();
}

void memo_output::put_block_number(char* field, int width, std::uint32_t block) {
    const int digits = std::min(width, memo_field_width);
    const char* text = format_long(static_cast<long>(block), digits, -1);
    // Blanks first, as only the text's own characters are copied, without a NUL.
    std::memset(field, ' ', static_cast<std::size_t>(width));
    std::memcpy(field, text, strnlen(text, static_cast<std::size_t>(digits)));
}

}  // namespace velkor::detail
