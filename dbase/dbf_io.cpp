// Reads and writes at a place in the table or memo file. Each names its
// place, so nothing depends on where an earlier call left the file; they go
// to the file services with the `files` handle directly, one call each,
// which saves the seek and the position and size queries that
// files::read_bytes makes for its end-of-file flag (the engine never looks
// at that flag).
#include <algorithm>
#include <cstdint>

#include "dbase/dbf.h"

namespace velkor {

namespace {

// Positions beyond this cannot be reached with the file services' signed
// 32-bit distance.
constexpr std::int64_t furthest = INT32_MAX;

bool reachable(const files& file, std::int64_t offset, std::uint32_t count) {
    return file.handle && offset >= 0 && offset + count <= furthest;
}

}  // namespace

bool dbf::read_at(files& file, std::int64_t offset, void* bytes, std::uint32_t count) {
    std::uint32_t got = 0;
    return reachable(file, offset, count) &&
           platform::file_read_at(file.handle, static_cast<std::uint64_t>(offset), bytes, count, &got) && got == count;
}

bool dbf::write_at(files& file, std::int64_t offset, const void* bytes, std::uint32_t count) {
    std::uint32_t put = 0;
    return reachable(file, offset, count) &&
           platform::file_write_at(file.handle, static_cast<std::uint64_t>(offset), bytes, count, &put) && put == count;
}

std::int64_t dbf::record_offset(std::int64_t k) const {
    return header.header_length + (k - 1) * header.record_length;
}

// The bytes of record k that the file holds (fewer than a record where the
// file ends), or -1 when the read itself failed: another handle holds the
// bytes locked, or the system refused. Under the table lock they come from
// the cache, which reads the file a window at a time.
std::int64_t dbf::read_record(std::int32_t k, char* buffer) {
    const auto length = static_cast<std::uint32_t>(header.record_length);
    const std::int64_t offset = record_offset(k);
    if (k < 1 || !table_file || offset + length > furthest) return 0;  // no such place
    if (file_locked) {
        if (cache_.copy(offset, buffer, length) == length) return length;
        if (!cache_.fill(*table_file, offset)) return -1;
        return cache_.copy(offset, buffer, length);
    }
    std::uint32_t got = 0;
    if (!platform::file_read_at(table_file->handle, static_cast<std::uint64_t>(offset), buffer, length, &got))
        return -1;
    return got;
}

bool dbf::write_table(std::int64_t offset, const void* bytes, std::uint32_t count) {
    const bool written = write_at(*table_file, offset, bytes, count);
    if (file_locked) {
        // A failed write may have put part of its bytes on the disk.
        if (written) {
            cache_.wrote(offset, static_cast<const char*>(bytes), count);
            if (size_known_) size_ = std::max<std::uint32_t>(size_, static_cast<std::uint32_t>(offset + count));
        } else {
            cache_.clear();
            size_known_ = false;
        }
    }
    return written;
}

// Under the table lock nobody else changes the file's size: it is the one
// this object last learnt or made.
std::uint32_t dbf::table_size() {
    if (file_locked && size_known_) return size_;
    const std::uint32_t size = table_file ? table_file->file_length() : INVALID_FILE_SIZE;
    if (file_locked && size != INVALID_FILE_SIZE) {
        size_ = size;
        size_known_ = true;
    }
    return size;
}

}  // namespace velkor
