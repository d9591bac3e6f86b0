// Whole records: appending a blank one, the deletion mark, and writing the
// record buffer back to its place.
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
// of where every reader looks for it.
int dbf::append_blank() {
    if (!is_open || !file_locked) return 0;
    // The count on disk: read afresh unless the table lock has kept it known.
    record_count();
    if (!count_known_) return 0;  // it could not be read
    const std::int32_t old_count = header.record_count;
    if (old_count < 0 || old_count == INT32_MAX) return 0;  // no place for another one
    const std::int32_t new_count = old_count + 1;
    const auto length = static_cast<std::uint32_t>(header.record_length);

    if (!write_table(record_offset(new_count), blank.get(), length)) return 0;
    unsigned char bytes[4];
    put_u32(bytes, static_cast<std::uint32_t>(new_count));
    if (!write_table(record_count_offset, bytes, sizeof bytes)) {
        count_known_ = false;  // part of it may be on the disk
        return 0;
    }
    header.record_count = new_count;
    // The buffer holds the new record whether or not it reads back at once.
    std::memcpy(record.get(), blank.get(), length);
    current = loaded_ = new_count;
    at_eof = at_bof = 0;
    read_failed_ = 0;
    skip_by(0);
    return 1;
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
    if (!is_open || is_deleted()) return 0;
    if (wipe_deleted) std::memset(record.get() + 1, wiped_byte, static_cast<std::size_t>(header.record_length) - 1);
    record[0] = deleted_flag;
    return current != 0 ? write_record() : 0;
}

int dbf::recall() {
    if (!is_open || !is_deleted()) return 0;
    record[0] = live_flag;
    const int result = current != 0 ? write_record() : 0;
    read_failed_ = 0;
    skip_by(0);
    return result;
}

// No record is current before the first one (an empty table just opened):
// its place would lie inside the header.
int dbf::write_record() {
    if (!is_open || current < 1 || !may_write()) return 0;
    return write_table(record_offset(current), record.get(), static_cast<std::uint32_t>(header.record_length)) ? 1 : 0;
}

}  // namespace velkor
