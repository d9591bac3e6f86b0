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
#include <vector>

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

// The bytes a text is stored as: in the stored code page, then its end marks.
std::string stored_form(const char* text, bool oem) {
    std::string stored = text ? text : "";
    if (oem) platform::ansi_to_oem(stored.data(), stored.data());
    stored.append(text_ends, sizeof text_ends);
    return stored;
}

// How many blocks a text takes, and whether it may overwrite the one block
// that its field has.
std::uint32_t blocks_of(const std::string& stored) {
    return static_cast<std::uint32_t>((stored.size() - sizeof text_ends + 1) / block_size + 1);
}
bool fits_in_place(const std::string& stored) { return stored.size() - sizeof text_ends + 1 < block_size; }

// The memo header lock, held while it lives.
class header_lock {
public:
    explicit header_lock(files& memo) : memo_(memo), held_(memo.lock(0, block_size) == 1) {}
    ~header_lock() {
        if (held_) memo_.unlock(0, block_size);
    }
    header_lock(const header_lock&) = delete;
    header_lock& operator=(const header_lock&) = delete;
    bool held() const { return held_; }

private:
    files& memo_;
    bool held_;
};

}  // namespace

bool dbf::stored_memo(const char* number_text, std::size_t limit, std::string& out) {
    const std::int64_t block = block_number(number_text);
    if (block <= 0 || !is_open || header.version != version_memo) return true;
    if (memo_missing_ || !memo_file || !memo_file->handle) {
        fail(failure::memo_missing);
        return false;
    }
    const std::int64_t start = block * block_size;
    if (start > furthest) return true;
    char piece[block_size];
    for (std::int64_t at = start; at < furthest && out.size() < limit; at += block_size) {
        std::uint32_t got = 0;
        if (!platform::file_read_at(memo_file->handle, static_cast<std::uint64_t>(at), piece, block_size, &got)) {
            fail(failure::read);
            return false;
        }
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

int dbf::read_whole_memo(const char* number_text, std::string& text) {
    text.clear();
    if (!stored_memo(number_text, std::string::npos, text)) return 0;
    if (oem) platform::oem_to_ansi(text.c_str(), text.data());
    return 1;
}

bool dbf::memo_writable() {
    if (!is_open || header.version != version_memo) return fail(failure::bad_value);
    if (memo_missing_ || !memo_file || !memo_file->handle) return fail(failure::memo_missing);
    if (!writable_) return fail(failure::read_only);
    return true;
}

bool dbf::first_free_block(std::uint32_t& next) {
    next = get_u32(memo_header);
    if (next == 1) {
        // Block 1 is never used; it is written now so that it exists.
        next = 2;
        put_u32(memo_header, next);
        static const unsigned char zeros[2 * block_size - memo_header_size] = {};
        if (!write_at(*memo_file, memo_header_size, zeros, sizeof zeros)) return fail(failure::write);
    }
    // A header left behind by other software must not make a text
    // overwrite texts that follow it.
    const std::uint32_t size = memo_file->file_length();
    if (size != INVALID_FILE_SIZE) next = std::max(next, (size + block_size - 1) / block_size);
    if (next < 2) return fail(failure::read);
    return true;
}

int dbf::write_memo(int i, const char* text) {
    if (i < 0 || i >= field_count) return fail(failure::bad_value);
    if (!memo_writable()) return 0;
    const header_lock lock(*memo_file);
    if (!lock.held()) return fail(lock_refusal(*memo_file));
    if (!read_at(*memo_file, 0, memo_header, memo_header_size)) return fail(failure::read);
    const std::string stored = stored_form(text, oem != 0);
    const std::int64_t block = block_number(field_text(i));
    if (fits_in_place(stored) && block > 0) {
        if (!write_at(*memo_file, block * block_size, stored.data(), static_cast<std::uint32_t>(stored.size())))
            return fail(failure::write);
        return 1;
    }
    return write_new_blocks(i, stored) ? 1 : 0;
}

// Places the text at next_free_block and points the field there. The record
// goes to the file first (without the lock it needs, nothing else is
// written); when the text or the advanced header cannot follow it, the
// record gets its old block number back, so that no record names blocks
// another text may take later.
bool dbf::write_new_blocks(int i, const std::string& stored) {
    std::uint32_t next = 0;
    if (!first_free_block(next)) return false;
    const int width = field_width(i);
    if (std::int64_t{next} * block_size + stored.size() > furthest || digit_count(next) > width)
        return fail(failure::refused);

    char* field = record.get() + offsets[i];
    const std::string kept(field, static_cast<std::size_t>(width));
    put_field(i, format_long(static_cast<long>(next), std::min(width, memo_field_width), -1));
    if (!write_record()) {
        std::memcpy(field, kept.data(), kept.size());
        return false;
    }
    put_u32(memo_header, next + blocks_of(stored));
    if (!write_at(*memo_file, std::int64_t{next} * block_size, stored.data(),
                  static_cast<std::uint32_t>(stored.size())) ||
        !write_at(*memo_file, 0, memo_header, memo_header_size)) {
        std::memcpy(field, kept.data(), kept.size());
        write_record();
        return fail(failure::write);
    }
    return true;
}

// The texts go to the memo file before the record names them, and the
// memo header moves past them only after the record is written: until then
// nothing refers to the fresh blocks, which the next writer takes again.
// A text that goes in place over its field's one block is written before
// the record, and its block's old bytes go back when anything after fails.
int dbf::write_record_with_memos(const int* fields, const char* const* texts, int count) {
    if (!is_open || current < 1 || !may_write()) return fail(failure::lock_held);
    if (!writable_) return fail(failure::read_only);
    for (int k = 0; k < count; ++k)
        if (field_type(fields[k]) != 'M' || !texts[k]) return fail(failure::bad_value);
    if (count <= 0) return write_record();
    if (!memo_writable()) return 0;

    struct placed {
        int field;
        std::string stored;
        std::int64_t block;  // where it goes
        bool fresh;
        std::string old;     // an in-place text's block as it was
    };
    std::vector<placed> plan;
    for (int k = 0; k < count; ++k) {
        const bool later = std::find(fields + k + 1, fields + count, fields[k]) != fields + count;
        if (!later) plan.push_back({fields[k], stored_form(texts[k], oem != 0), 0, false, {}});
    }

    const header_lock lock(*memo_file);
    if (!lock.held()) return fail(lock_refusal(*memo_file));
    if (!read_at(*memo_file, 0, memo_header, memo_header_size)) return fail(failure::read);
    const auto length = static_cast<std::size_t>(header.record_length);
    std::string on_disk(length, '\0');
    if (read_record(current, on_disk.data()) != static_cast<std::int64_t>(length)) return fail(failure::read);

    std::uint32_t next = 0;
    bool any_fresh = false;
    for (placed& p : plan) {
        const std::int64_t block = block_number(field_text(p.field));
        if (fits_in_place(p.stored) && block > 0) {
            p.block = block;
        } else if (p.stored.size() == sizeof text_ends && block <= 0) {
            p.block = 0;  // an empty text where there is none: nothing to store
        } else {
            if (!any_fresh && !first_free_block(next)) return 0;
            any_fresh = true;
            if (std::int64_t{next} * block_size + p.stored.size() > furthest ||
                digit_count(next) > field_width(p.field))
                return fail(failure::refused);
            p.block = next;
            p.fresh = true;
            next += blocks_of(p.stored);
        }
    }

    // What was written goes back (the record's bytes too, when `record_too`).
    const std::string buffered(record.get(), length);
    const auto undo = [&](bool record_too) {
        for (const placed& p : plan)
            if (!p.fresh && !p.old.empty())
                write_at(*memo_file, p.block * block_size, p.old.data(), static_cast<std::uint32_t>(p.old.size()));
        if (record_too) write_table(record_offset(current), on_disk.data(), static_cast<std::uint32_t>(length));
        std::memcpy(record.get(), buffered.data(), length);
        return fail(failure::write);
    };
    for (placed& p : plan) {
        if (p.block == 0) continue;
        const std::int64_t at = p.block * block_size;
        if (!p.fresh) {
            p.old.resize(block_size);
            std::uint32_t got = 0;
            if (!platform::file_read_at(memo_file->handle, static_cast<std::uint64_t>(at), p.old.data(), block_size,
                                        &got))
                return undo(false);
            p.old.resize(got);
        }
        if (!write_at(*memo_file, at, p.stored.data(), static_cast<std::uint32_t>(p.stored.size()))) return undo(false);
    }
    for (const placed& p : plan) {
        const int width = std::min(field_width(p.field), memo_field_width);
        if (p.fresh) put_field(p.field, format_long(static_cast<long>(p.block), width, -1));
    }
    // A write that failed may have put part of the record on the disk.
    if (!write_record()) return undo(true);
    if (any_fresh) {
        put_u32(memo_header, next);
        if (!write_at(*memo_file, 0, memo_header, memo_header_size)) return undo(true);
    }
    return 1;
}

}  // namespace velkor
