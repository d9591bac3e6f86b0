#include "dbase/record_order.h"

#include <algorithm>
#include <new>
#include <utility>

namespace velkor::detail {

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

    // Four bytes big-endian, zeros after the key's end (below every key
    // byte, so that a key that ends first sorts first).
    std::uint32_t next_four() {
        std::uint32_t packed = 0;
        for (int k = 0; k < 4; ++k) packed = packed << 8 | static_cast<std::uint32_t>(std::max(next(), 0));
        return packed;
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

// The entries of [first, last) agree in their key's first `depth` chunks:
// each takes its next chunk, they are sorted by it, and every run that
// agrees in it too goes on to the chunk after, until the key's width is
// passed. Only the records of such runs are read again; most records are
// read once, where their key starts.
template <int Words>
void record_order::sort_run(entry<Words>* first, entry<Words>* last, int depth) {
    constexpr int chunk = 4 * Words;
    const auto* base = reinterpret_cast<const unsigned char*>(records_);
    for (entry<Words>* e = first; e != last; ++e) {
        key_reader key(base + std::size_t{e->index} * length_, key_, fold_);
        for (int skip = 0; skip < depth * chunk; ++skip) key.next();
        for (int w = 0; w < Words; ++w) e->prefix[w] = key.next_four();
    }
    const auto before = [](const entry<Words>& a, const entry<Words>& b) {
        for (int w = 0; w < Words; ++w)
            if (a.prefix[w] != b.prefix[w]) return a.prefix[w] < b.prefix[w];
        return false;
    };
    std::sort(first, last, before);
    if ((depth + 1) * chunk >= key_width_) return;
    for (entry<Words>* run = first; run != last;) {
        entry<Words>* end = run + 1;
        while (end != last && !before(*run, *end)) ++end;
        // A chunk of zeros ends every key in the run: they are equal.
        if (end - run > 1 && run->prefix[Words - 1] != 0) sort_run(run, end, depth + 1);
        run = end;
    }
}

template <int Words>
bool record_order::sort_entries(std::vector<entry<Words>>& entries) {
    try {
        entries.resize(count_);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::uint32_t i = 0; i < count_; ++i) entries[i].index = i;
    key_width_ = 0;
    for (const key_field& f : key_) key_width_ += f.width;
    sort_run(entries.data(), entries.data() + entries.size(), 0);
    return true;
}

bool record_order::sort() { return wide_ ? sort_entries(wide_entries_) : sort_entries(narrow_entries_); }

}  // namespace velkor::detail
