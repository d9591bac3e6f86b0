// The key by which dbf::sort orders a table's records and dbf::seek finds
// them, given one byte after the other: the key fields in key order, a
// numeric field (N, F) as the bytes of its value, which order as the values
// do (a field without digits, a blank one, first), any other field as its
// stored bytes up to its first NUL, each byte passed through a folding table
// when one is given. No key byte is 0, so that where one key ends before
// another, it sorts first.
//
// Part of the engine, not of its interface.
#pragma once
#include <cstdint>
#include <vector>

namespace velkor {

struct key_field {
    int offset;  // inside the record
    int width;
    bool numeric;
};

// How many key bytes a numeric field gives.
inline constexpr int numeric_key_size = 13;

// The sum of the key bytes the fields can give.
int key_width(const std::vector<key_field>& key);

class key_reader {
public:
    // Over the record's key fields (all three stay the caller's). With a
    // `reach` of 0 or more the key ends that many field bytes in: the fields
    // laid out one after the other in their widths, a field that the reach
    // ends in gives only its bytes before that point (a numeric one all of
    // its value).
    key_reader(const unsigned char* record, const std::vector<key_field>& key, const unsigned char* fold,
               int reach = -1);

    // The next key byte, or -1 at the end of the key.
    int next();
    // Four key bytes big-endian, zeros after the key's end.
    std::uint32_t next_four();

private:
    void start_number();

    const unsigned char* record_;
    const key_field* field_;
    const key_field* end_;
    const unsigned char* fold_;
    int reach_;
    int field_start_ = 0;  // where the field begins in the layout of the fields
    int at_ = 0;           // bytes of the field given (of its value, for a numeric one)
    unsigned char number_[numeric_key_size] = {};
    bool in_number_ = false;
};

// The order of two records' keys: below 0, 0 or above 0.
int compare_keys(const unsigned char* a, const unsigned char* b, const std::vector<key_field>& key,
                 const unsigned char* fold, int reach = -1);

}  // namespace velkor
