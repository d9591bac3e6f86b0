// Internal to dbf (installed because dbf.h holds one): bytes of a table file
// known to be as they are on disk, kept while the table object holds the
// table lock.
//
// Under the table lock nobody else can change the table: other handles can
// neither take a lock that overlaps it nor append (appending needs the table
// lock), and every write of a record needs a lock. So reads may come from
// here instead of the disk, and the record count from memory, without any
// result changing; a walk over the table then costs one read per window
// instead of two per record. Without the table lock every read goes to the
// disk, so that records that others change or append are seen at once.
#pragma once
#include <cstdint>
#include <memory>

#include "fileio/files.h"

namespace velkor::detail {

class record_cache {
public:
    // Forgets everything (the lock is gone, or a write failed half-way).
    void clear() { end_ = start_ = 0; }

    // Copies what is here of [offset, offset + count) into `out`, from
    // `offset` on; returns how many bytes that is (0 when offset is not here).
    std::uint32_t copy(std::int64_t offset, char* out, std::uint32_t count) const;

    // Reads a window from `offset` on, as much of it as the file holds;
    // false when the read fails (nothing is kept then).
    bool fill(files& file, std::int64_t offset);

    // What a successful write at `offset` put on the disk: cached bytes
    // there change with it, and bytes written just after the window join it
    // while there is room (appending), else they start a new window.
    void wrote(std::int64_t offset, const char* bytes, std::uint32_t count);

private:
    static constexpr std::uint32_t window_size = 1u << 16;

    std::unique_ptr<char[]> bytes_;
    std::int64_t start_ = 0;  // the file offset of bytes_[0]
    std::int64_t end_ = 0;    // just after the last cached byte
};

}  // namespace velkor::detail
