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
#include <algorithm>
#include <cstdint>
#include <vector>

namespace velkor::detail {

struct key_field {
    int offset;  // inside the record
    int width;
    bool numeric;
};

// How many key bytes a numeric field gives.
inline constexpr int numeric_key_size = 13;

// The key fields in key order, and what a reader needs to know of them.
class sort_key {
public:
    explicit sort_key(std::vector<key_field> fields);
    const std::vector<key_field>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }
    bool has_numbers() const { return numbers_; }
    // The sum of the key bytes the fields can give.
    int width() const { return width_; }

private:
    std::vector<key_field> fields_;
    bool numbers_ = false;
    int width_ = 0;
};

class key_reader {
public:
    // Over the record's key fields (all three stay the caller's). With a
    // `reach` of 0 or more the key ends that many field bytes in: the fields
    // laid out one after the other in their widths, a field that the reach
    // ends in gives only its bytes before that point (a numeric one all of
    // its value).
    key_reader(const unsigned char* record, const sort_key& key, const unsigned char* fold, int reach = -1)
        : record_(record),
          field_(key.fields().data()),
          end_(key.fields().data() + key.fields().size()),
          fold_(fold),
          reach_(reach) {}

    // The next key byte, or -1 at the end of the key.
    int next();

private:
    const unsigned char* record_;
    const key_field* field_;
    const key_field* end_;
    const unsigned char* fold_;
    int reach_;
    int field_start_ = 0;  // where the field begins in the layout of the fields
    int at_ = 0;           // bytes of the field given (of its value, for a numeric one)
    unsigned char number_[numeric_key_size];  // filled when a numeric field starts
    bool in_number_ = false;
};

// The same for a key without numeric fields and without a reach, which
// is most keys a sort reads: small enough to be inlined, as a sort asks for
// every byte.
class byte_reader {
public:
    byte_reader(const unsigned char* record, const sort_key& key, const unsigned char* fold)
        : record_(record), field_(key.fields().data()), end_(key.fields().data() + key.fields().size()), fold_(fold) {}

    int next() {
        for (; field_ != end_; ++field_, at_ = 0) {
            if (at_ >= field_->width) continue;
            const unsigned char b = record_[field_->offset + at_];
            if (b == 0) continue;  // the field ends at its first NUL
            ++at_;
            return fold_ ? fold_[b] : b;
        }
        return -1;
    }

private:
    const unsigned char* record_;
    const key_field* field_;
    const key_field* end_;
    const unsigned char* fold_;
    int at_ = 0;
};

// Four key bytes of either reader, big-endian, zeros after the key's end.
template <class Reader>
std::uint32_t next_four(Reader& key) {
    std::uint32_t packed = 0;
    for (int k = 0; k < 4; ++k) packed = packed << 8 | static_cast<std::uint32_t>(std::max(key.next(), 0));
    return packed;
}

// The order of two records' keys: below 0, 0 or above 0.
int compare_keys(const unsigned char* a, const unsigned char* b, const sort_key& key, const unsigned char* fold,
                 int reach = -1);

}  // namespace velkor::detail
