// Whole records: appending a blank one (and taking it back), the deletion
// mark, and writing the record buffer back to its place.
#include <algorithm>
#include <climits>
#include <cstring>

#include "dbase/dbf.h"

namespace velkor {

using namespace dbase_format;

// The record goes to the file before the new count goes to the header, so
// that the header never counts a record the file lacks: not when a write
// fails, and not when the process dies between the two (a blank record
// beyond the count is harmless; the next append writes over it). Readers
// elsewhere find the record with the count, on their next forward move.
// The record is written at its own place, which is not always the file's
// end: a table from other software may end with an end-of-file byte or hold
// bytes after its last record, and those must not push the new record out
// of where every reader looks for it. The end-of-file byte moves on behind
// the new record.
int dbf::append_blank() {
    if (!is_open) return fail(failure::read);
    if (!file_locked) return fail(failure::lock_held);
    if (!writable_) return fail(failure::read_only);
    // The count on disk: read afresh unless the table lock has kept it known.
    record_count();
    if (!count_known_) return fail(failure::read);
    const std::int32_t old_count = header.record_count;
    if (old_count < 0) return fail(failure::count_wrong);
    if (old_count == INT32_MAX) return fail(failure::refused);  // no place for another one
    // A header that counts records the file does not hold would number the
    // new one wrongly and fill the gap with what is no record.
    if (records_in_file() < old_count) return fail(failure::count_wrong);
    const auto length = static_cast<std::uint32_t>(header.record_length);
    table_end before;
    if (!remember_end(before, length + 1)) return fail(failure::read);

    const std::int32_t new_count = old_count + 1;
    std::string bytes(blank.get(), length);
    if (!before.tail.empty() && static_cast<unsigned char>(before.tail[0]) == end_of_file)
        bytes += static_cast<char>(end_of_file);
    if (!write_table(record_offset(new_count), bytes.data(), static_cast<std::uint32_t>(bytes.size()))) {
        restore_end(before);
        return fail(failure::write);
    }
    unsigned char count_bytes[4];
    put_u32(count_bytes, static_cast<std::uint32_t>(new_count));
    if (!write_table(record_count_offset, count_bytes, sizeof count_bytes)) {
        count_known_ = false;  // part of it may be on the disk
        restore_end(before);
        return fail(failure::write);
    }
    header.record_count = new_count;
    appended_ = std::move(before);
    appended_known_ = true;
    // The buffer holds the new record whether or not it reads back at once.
    std::memcpy(record.get(), blank.get(), length);
    current = loaded_ = new_count;
    at_eof = at_bof = 0;
    read_failed_ = 0;
    skip_by(0);
    return 1;
}

int dbf::cancel_append() {
    if (!is_open || !file_locked || !appended_known_ || record_count() != appended_.count + 1)
        return fail(failure::lock_held);
    appended_known_ = false;
    if (!restore_end(appended_)) return fail(failure::write);
    read_failed_ = 0;
    if (appended_.count > 0) {
        move_to(appended_.count);
    } else {
        std::memset(record.get(), 0, static_cast<std::size_t>(header.record_length) + 1);
        current = loaded_ = 0;
        at_eof = at_bof = 1;
    }
    return 1;
}

bool dbf::remember_end(table_end& end, std::size_t most) {
    end = table_end{};
    end.count = record_count();
    end.size = table_size();
    // A negative count (a damaged header) puts the end before the records.
    if (end.size == INVALID_FILE_SIZE || end.count < 0) return false;
    const std::int64_t last = record_offset(std::int64_t{end.count} + 1);
    if (last < end.size) {
        end.tail.resize(std::min<std::size_t>(most, static_cast<std::size_t>(end.size - last)));
        if (!read_at(*table_file, last, end.tail.data(), static_cast<std::uint32_t>(end.tail.size()))) return false;
    }
    return true;
}

// The count goes back first: from then on nothing counts the records that
// are taken away, whatever happens to the rest.
bool dbf::restore_end(const table_end& end) {
    unsigned char bytes[4];
    put_u32(bytes, static_cast<std::uint32_t>(end.count));
    bool done = write_table(record_count_offset, bytes, sizeof bytes);
    if (done) {
        header.record_count = end.count;
        count_known_ = file_locked != 0;
    }
    const std::int64_t last = record_offset(std::int64_t{end.count} + 1);
    if (!end.tail.empty())
        done = write_table(last, end.tail.data(), static_cast<std::uint32_t>(end.tail.size())) && done;
    if (table_size() != end.size) {
        cache_.clear();  // it may hold bytes beyond the new end
        size_known_ = false;
        done = platform::file_set_size(table_file->handle, end.size) && done;
    }
    return done;
}

int dbf::append_values(const char* v0, const char* v1, const char* v2, const char* v3, const char* v4,
                       const char* v5, const char* v6, const char* v7) {
    if (!append_blank()) return 0;
    const char* texts[] = {v0, v1, v2, v3, v4, v5, v6, v7};
    for (int i = 0; i < 8; ++i)
        if (texts[i] && *texts[i]) put_field(i, texts[i]);
    return 1;
}

int dbf::is_deleted() const { return is_open && record[0] == deleted_flag ? 1 : 0; }

int dbf::delete_record() {
    if (!is_open || is_deleted()) return fail(failure::refused);
    if (wipe_deleted) std::memset(record.get() + 1, wiped_byte, static_cast<std::size_t>(header.record_length) - 1);
    record[0] = deleted_flag;
    return current != 0 ? write_record() : fail(failure::lock_held);
}

int dbf::recall() {
    if (!is_open || !is_deleted()) return fail(failure::refused);
    record[0] = live_flag;
    const int result = current != 0 ? write_record() : fail(failure::lock_held);
    read_failed_ = 0;
    skip_by(0);
    return result;
}

// No record is current before the first one (an empty table just opened):
// its place would lie inside the header.
int dbf::write_record() {
    if (!is_open || current < 1 || !may_write()) return fail(failure::lock_held);
    if (!writable_) return fail(failure::read_only);
    if (!write_table(record_offset(current), record.get(), static_cast<std::uint32_t>(header.record_length)))
        return fail(failure::write);
    return 1;
}

}  // namespace velkor
