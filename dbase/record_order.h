// The order of a table's records by a sort key (dbase/sort_key.h), for
// dbf::sort. Keys compare as strings of unsigned bytes: at the first byte
// that differs, or a key that ends first before the longer one. Records of
// equal keys keep their order.
//
// The records are ordered by their keys a chunk at a time: each record's
// first key bytes are packed big-endian into an entry beside its number and
// the entries sorted by them, one or two integer comparisons each; entries
// whose chunks agree take their next chunk and are sorted by it in turn,
// and so on. An entry takes 12 bytes (chunks of 8 key bytes), or 8 (chunks
// of 4) for records shorter than 12 bytes: with the records in memory the
// whole stays within about twice the table.
#pragma once
#include <cstdint>
#include <vector>

#include "dbase/sort_key.h"

namespace velkor::detail {

class record_order {
public:
    // Over `count` records of `length` bytes one after the other; the
    // records and the folding table (null: none) stay the caller's and must
    // outlive the object.
    record_order(const char* records, std::uint32_t count, std::uint32_t length, sort_key key,
                 const unsigned char* fold);

    // Orders the records; false when the memory for it can't be had.
    bool sort();

    std::uint32_t size() const { return count_; }
    // The number (0-based) of the record at place i of the order.
    std::uint32_t operator[](std::uint32_t i) const { return wide_ ? wide_entries_[i].index : narrow_entries_[i].index; }

private:
    template <int Words>
    struct entry {
        std::uint32_t prefix[Words];
        std::uint32_t index;
    };
    template <int Words>
    bool sort_entries(std::vector<entry<Words>>& entries);
    // Reader: byte_reader or key_reader (dbase/sort_key.h).
    template <class Reader, int Words>
    void sort_run(entry<Words>* first, entry<Words>* last, int depth);

    const char* records_;
    std::uint32_t count_;
    std::uint32_t length_;
    sort_key key_;
    const unsigned char* fold_;
    bool wide_;
    std::vector<entry<2>> wide_entries_;
    std::vector<entry<1>> narrow_entries_;
};

}  // namespace velkor::detail
