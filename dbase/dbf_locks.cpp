// Record and table locks. They are the platform's exclusive byte-range
// locks, which never wait and bind the file handle, so two objects conflict
// even inside one process. Every write checks that this object holds the
// lock it needs; taking it is the caller's business.
//
// A record lock covers the current record's bytes; the table lock covers the
// whole file as long as it is at the moment of locking. Records appended
// afterwards lie beyond that range, and the holder may still write them:
// nobody else can append (appending needs the table lock, whose range would
// overlap), so nobody else knows of them.
#include "dbase/dbf.h"

namespace velkor {

namespace {

// A byte that no object of the engine ever locks: it lies beyond every
// place that a table or memo file may have.
constexpr std::uint32_t probe_offset = 0xFFFFFFFE;

}  // namespace

dbf::failure dbf::lock_refusal(files& file) {
    if (!file.lock(probe_offset, 1)) return failure::read_only;
    file.unlock(probe_offset, 1);
    return failure::locked;
}

int dbf::lock_record() {
    if (!is_open) return fail(failure::read);
    if (lock_length != 0) return fail(failure::lock_held);
    const std::int64_t offset = record_offset(current);
    if (offset < 0) return fail(failure::refused);  // an empty table whose record is longer than its header
    lock_offset = static_cast<std::uint32_t>(offset);
    lock_length = static_cast<std::uint32_t>(header.record_length);
    if (!table_file->lock(lock_offset, lock_length)) {
        lock_length = 0;
        return fail(lock_refusal(*table_file));
    }
    return 1;
}

int dbf::lock_file() {
    if (!is_open) return fail(failure::read);
    if (lock_length != 0) return fail(failure::lock_held);
    const std::uint32_t size = table_file->file_length();
    if (size == INVALID_FILE_SIZE) return fail(failure::read);
    lock_offset = 0;
    lock_length = size;
    if (!table_file->lock(lock_offset, lock_length)) {
        lock_length = 0;
        return fail(lock_refusal(*table_file));
    }
    file_locked = 1;
    return 1;
}

int dbf::unlock() {
    const int result = table_file ? table_file->unlock(lock_offset, lock_length) : 0;
    lock_length = 0;
    file_locked = 0;
    // Others may write from now on: the next table lock starts from the disk.
    cache_.clear();
    count_known_ = size_known_ = false;
    appended_known_ = false;
    return result;
}

// The table lock allows every write; a record lock only the record it was
// taken on (after a move it has to be released and taken again).
bool dbf::may_write() const {
    return file_locked ||
           (lock_length == static_cast<std::uint32_t>(header.record_length) && lock_offset == record_offset(current));
}

}  // namespace velkor
