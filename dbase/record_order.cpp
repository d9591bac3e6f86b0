#include "dbase/record_order.h"

#include <algorithm>
#include <new>
#include <utility>

namespace velkor {

namespace {

// A record's key, one byte after the other.
class key_reader {
public:
    key_reader(const unsigned char* record, const std::vector<record_order::key_field>& key,
               const unsigned char* fold)
        : record_(record), field_(key.data()), end_(key.data() + key.size()), fold_(fold) {}

    // The next byte (folded), or -1 at the end of the key.
    int next() {
        while (field_ != end_) {
            if (at_ < field_->width) {
                const unsigned char b = record_[field_->offset + at_];
                if (b != 0) {
                    ++at_;
                    return fold_ ? fold_[b] : b;
                }
            }
            // The field ends at its width or at its first NUL.
            ++field_;
            at_ = 0;
        }
        return -1;
    }

private:
    const unsigned char* record_;
    const record_order::key_field* field_;
    const record_order::key_field* end_;
    const unsigned char* fold_;
    int at_ = 0;
};

}  // namespace

record_order::record_order(const char* records, std::uint32_t count, std::uint32_t length,
                           std::vector<key_field> key, const unsigned char* fold)
    : records_(records), count_(count), length_(length), key_(std::move(key)), fold_(fold), wide_(length >= 12) {}

int record_order::compare_keys(std::uint32_t a, std::uint32_t b) const {
    const auto* base = reinterpret_cast<const unsigned char*>(records_);
    key_reader x(base + std::size_t{a} * length_, key_, fold_);
    key_reader y(base + std::size_t{b} * length_, key_, fold_);
    for (;;) {
        const int p = x.next();
        const int q = y.next();
        if (p != q || p < 0) return p - q;  // a key that ends first reads -1: it sorts first
    }
}

template <int Words>
bool record_order::sort_entries(std::vector<entry<Words>>& entries) {
    try {
        entries.resize(count_);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const auto* base = reinterpret_cast<const unsigned char*>(records_);
    int key_width = 0;
    for (const key_field& f : key_) key_width += f.width;
    for (std::uint32_t i = 0; i < count_; ++i) {
        key_reader key(base + std::size_t{i} * length_, key_, fold_);
        entry<Words>& e = entries[i];
        for (int w = 0; w < Words; ++w) {
            std::uint32_t packed = 0;
            // After the key's end come zeros, below every key byte.
            for (int k = 0; k < 4; ++k) packed = packed << 8 | static_cast<std::uint32_t>(std::max(key.next(), 0));
            e.prefix[w] = packed;
        }
        e.index = i;
    }
    // When the entries hold whole keys, equal prefixes are equal keys.
    const bool whole = key_width <= 4 * Words;
    std::sort(entries.begin(), entries.end(), [&](const entry<Words>& a, const entry<Words>& b) {
        for (int w = 0; w < Words; ++w)
            if (a.prefix[w] != b.prefix[w]) return a.prefix[w] < b.prefix[w];
        return !whole && compare_keys(a.index, b.index) < 0;
    });
    return true;
}

bool record_order::sort() { return wide_ ? sort_entries(wide_entries_) : sort_entries(narrow_entries_); }

}  // namespace velkor
