// The order of a table's records by a sort key, for dbf::sort.
//
// A record's sort key is its key fields' bytes in key order, each field up
// to its first NUL byte, each byte passed through a folding table when one
// is given. Keys compare as strings of unsigned bytes: at the first byte
// that differs, or a key that ends first (it holds no NUL) before the
// longer one.
//
// Each record's first key bytes are gathered once, packed big-endian into
// an entry beside its number, so that most comparisons are one or two
// integer comparisons; only entries whose first bytes agree read on in the
// records themselves. An entry takes 12 bytes (8 key bytes), or 8 (4 key
// bytes) for records shorter than 12 bytes: with the records in memory the
// whole stays within about twice the table.
#pragma once
#include <cstdint>
#include <vector>

namespace velkor {

class record_order {
public:
    struct key_field {
        int offset;  // inside the record
        int width;
    };

    // Over `count` records of `length` bytes one after the other; the
    // records and the folding table (null: none) stay the caller's and must
    // outlive the object.
    record_order(const char* records, std::uint32_t count, std::uint32_t length, std::vector<key_field> key,
                 const unsigned char* fold);

    // Orders the records (equal keys in no particular order); false when
    // the memory for it can't be had.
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
    // <0, 0 or >0 as record a's key sorts before, with or after record b's.
    int compare_keys(std::uint32_t a, std::uint32_t b) const;

    const char* records_;
    std::uint32_t count_;
    std::uint32_t length_;
    std::vector<key_field> key_;
    const unsigned char* fold_;
    bool wide_;
    std::vector<entry<2>> wide_entries_;
    std::vector<entry<1>> narrow_entries_;
};

}  // namespace velkor
