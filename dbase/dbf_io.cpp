// Reads and writes at a place in the table or memo file. Every one of them
// positions first, so nothing depends on where an earlier call left the
// file; they go to the file services with the `files` handle directly,
// which saves the position and size queries that files::read_bytes makes
// for its end-of-file flag (the engine never looks at that flag).
#include <cstdint>

#include "dbase/dbf.h"

namespace velkor {

namespace {

// Positions beyond this cannot be reached with the file services' signed
// 32-bit distance.
constexpr std::int64_t furthest = INT32_MAX;

bool position(files& file, std::int64_t offset, std::uint32_t count) {
    return file.handle && offset >= 0 && offset + count <= furthest &&
           platform::file_seek(file.handle, static_cast<std::int32_t>(offset), FILE_BEGIN) != INVALID_SET_FILE_POINTER;
}

}  // namespace

bool dbf::read_at(files& file, std::int64_t offset, void* bytes, std::uint32_t count) {
    std::uint32_t got = 0;
    return position(file, offset, count) && platform::file_read(file.handle, bytes, count, &got) && got == count;
}

bool dbf::write_at(files& file, std::int64_t offset, const void* bytes, std::uint32_t count) {
    std::uint32_t put = 0;
    return position(file, offset, count) && platform::file_write(file.handle, bytes, count, &put) && put == count;
}

std::int64_t dbf::record_offset(std::int64_t k) const {
    return header.header_length + (k - 1) * header.record_length;
}

// The bytes of record k that the file holds (fewer than a record where the
// file ends), or -1 when the read itself failed: another handle holds the
// bytes locked, or the system refused.
std::int64_t dbf::read_record(std::int32_t k, char* buffer) {
    const auto length = static_cast<std::uint32_t>(header.record_length);
    const std::int64_t offset = record_offset(k);
    if (k < 1 || !table_file || offset + length > furthest) return 0;  // no such place
    if (!position(*table_file, offset, length)) return -1;
    std::uint32_t got = 0;
    if (!platform::file_read(table_file->handle, buffer, length, &got)) return -1;
    return got;
}

}  // namespace velkor
