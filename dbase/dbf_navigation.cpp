// Moving the current record: one step at a time, over the records that the
// visibility rule (SET_DELETED and the filter) lets a move stop on.
//
// The record count is read from the header on disk whenever a forward move
// asks whether it is at the end, so records that other processes append are
// reached. A record that cannot be read (another handle holds it locked, or
// the system refuses) stops the move where it is: `current` always names
// the record whose bytes are in the buffer, so a write after a failed move
// never lands on another record's place.
#include <cstring>

#include "dbase/dbf.h"
#include "text/settings.h"

namespace velkor {

using namespace dbase_format;

int accept_every_record(dbf&) { return 1; }

bool dbf::visible() {
    if (record[0] == deleted_flag && setting_int(SET_DELETED) != 0) return false;
    return filter(*this) != 0;
}

// Steps to the first or the last record load what the file holds of it, and
// zeros for the rest (all zeros for a record that is not there).
bool dbf::step(int d) {
    const auto length = static_cast<std::size_t>(header.record_length);
    const auto load = [&](std::int32_t k) {
        const std::int64_t got = read_record(k, record.get());
        if (got < 0) read_failed_ = 1;
        const std::size_t kept = got < 0 ? 0 : static_cast<std::size_t>(got);
        std::memset(record.get() + kept, 0, length + 1 - kept);
        loaded_ = k;
        return kept == length;
    };

    const std::int64_t t = std::int64_t{current} + d;
    if (t <= 1) {
        if (current == 1) at_bof = 1;
        current = 1;
        at_eof = record_count() <= 0 ? 1 : 0;
        return load(1);
    }
    if (t > header.record_count) {
        current = header.record_count;
        at_eof = 1;
        return load(current);
    }
    const std::int64_t got = read_record(static_cast<std::int32_t>(t), step_buffer_.get());
    if (got == static_cast<std::int64_t>(length)) {
        std::memcpy(record.get(), step_buffer_.get(), length);
        current = static_cast<std::int32_t>(t);
        loaded_ = current;
        at_eof = at_bof = 0;
        return true;
    }
    if (got < 0) read_failed_ = 1;
    current = loaded_;
    // Nothing (or only part of a record) where record t begins: the file
    // ends there.
    const std::uint32_t size = table_size();
    if (size != INVALID_FILE_SIZE && record_offset(t) + (got < 0 ? 0 : got) >= size) at_eof = 1;
    return false;
}

void dbf::skip_by(int n) {
    if (n == 0) {
        step(0);
        while (!at_eof && !visible())
            if (!step(+1) && !at_eof) break;  // a record that cannot be read: stop before it
        return;
    }
    const int d = n > 0 ? 1 : -1;
    const std::int32_t saved = current;
    for (long long left = n > 0 ? n : -static_cast<long long>(n); left > 0; --left) {
        if (d < 0 && current == 1) {
            at_bof = 1;
            break;
        }
        if (d > 0 && current == record_count()) {
            at_eof = 1;
            break;
        }
        step(d);
        if (!visible()) {
            bool stuck = false;
            while (!at_bof && !at_eof && !visible()) {
                if (!step(d) && !at_bof && !at_eof) {
                    stuck = true;
                    break;
                }
            }
            // Out of visible records (or before one that cannot be read):
            // back where the skip began, with the flag of the side it met.
            if (at_bof || at_eof || stuck) {
                const int eof = at_eof;
                const int bof = at_bof;
                move_to(saved);
                at_eof = eof;
                at_bof = bof;
                break;
            }
        }
        if (at_eof) break;
    }
}

void dbf::move_to(std::int32_t k) {
    const std::uint32_t size = table_size();
    const std::int64_t end = header.header_length + std::int64_t{k} * header.record_length;
    if (size == INVALID_FILE_SIZE || size < end) {
        move_bottom();
        return;
    }
    current = k;
    skip_by(0);
}

void dbf::move_bottom() {
    current = header.record_count;
    skip_by(0);
    if (at_eof) skip_by(-1);
}

int dbf::skip(int n) {
    if (!is_open) return 1;
    read_failed_ = 0;
    skip_by(n);
    return 1;
}

int dbf::go_top() {
    if (!is_open) return 1;
    read_failed_ = 0;
    current = 0;
    skip_by(0);
    return 1;
}

int dbf::go_bottom() {
    if (!is_open) return 1;
    read_failed_ = 0;
    move_bottom();
    return 1;
}

int dbf::go_to(std::int32_t k) {
    if (!is_open) return 1;
    read_failed_ = 0;
    move_to(k);
    return 1;
}

// Under the table lock the count on disk is the one this object last read
// or wrote: nobody else may change it.
std::int32_t dbf::record_count() {
    if (file_locked && count_known_) return header.record_count;
    unsigned char bytes[4];
    if (table_file && read_at(*table_file, record_count_offset, bytes, sizeof bytes)) {
        header.record_count = static_cast<std::int32_t>(get_u32(bytes));
        count_known_ = file_locked;
    }
    return header.record_count;
}

std::int32_t dbf::records_in_file() {
    const std::uint32_t size = table_size();
    if (!is_open || size == INVALID_FILE_SIZE || size < static_cast<std::uint32_t>(header.header_length)) return 0;
    return static_cast<std::int32_t>((size - static_cast<std::uint32_t>(header.header_length)) /
                                     static_cast<std::uint32_t>(header.record_length));
}

int dbf::set_record_count(std::int32_t k) {
    if (!is_open) return 0;
    const std::int32_t remembered = current;
    unsigned char bytes[4];
    put_u32(bytes, static_cast<std::uint32_t>(k));
    const auto store = [&] {
        if (!file_locked) return fail(failure::lock_held);
        if (!writable_) return fail(failure::read_only);
        if (!write_table(record_count_offset, bytes, sizeof bytes)) return fail(failure::write);
        header.record_count = k;
        count_known_ = true;
        return 1;
    };
    const int result = store();
    read_failed_ = 0;
    move_to(remembered);
    return result;
}

void dbf::set_filter(record_filter callback) { filter = callback ? callback : accept_every_record; }

}  // namespace velkor
