#include "dbase/record_order.h"

#include <algorithm>
#include <new>
#include <utility>

namespace velkor::detail {

record_order::record_order(const char* records, std::uint32_t count, std::uint32_t length,
                           sort_key key, const unsigned char* fold)
    : records_(records), count_(count), length_(length), key_(std::move(key)), fold_(fold), wide_(length >= 12) {}

// The entries of [first, last) agree in their key's first `depth` chunks:
// each takes its next chunk, they are sorted by it, and every run that
// agrees in it too goes on to the chunk after, until the key's width is
// passed. Only the records of such runs are read again; most records are
// read once, where their key starts.
template <class Reader, int Words>
void record_order::sort_run(entry<Words>* first, entry<Words>* last, int depth) {
    constexpr int chunk = 4 * Words;
    const auto* base = reinterpret_cast<const unsigned char*>(records_);
    for (entry<Words>* e = first; e != last; ++e) {
        Reader key(base + std::size_t{e->index} * length_, key_, fold_);
        for (int skip = 0; skip < depth * chunk; ++skip) key.next();
        for (int w = 0; w < Words; ++w) e->prefix[w] = next_four(key);
    }
    const auto before = [](const entry<Words>& a, const entry<Words>& b) {
        for (int w = 0; w < Words; ++w)
            if (a.prefix[w] != b.prefix[w]) return a.prefix[w] < b.prefix[w];
        return false;
    };
    // Entries that agree here stay in the order of their records, so that
    // equal keys come out as they came in.
    std::sort(first, last, [](const entry<Words>& a, const entry<Words>& b) {
        for (int w = 0; w < Words; ++w)
            if (a.prefix[w] != b.prefix[w]) return a.prefix[w] < b.prefix[w];
        return a.index < b.index;
    });
    if ((depth + 1) * chunk >= key_.width()) return;
    for (entry<Words>* run = first; run != last;) {
        entry<Words>* end = run + 1;
        while (end != last && !before(*run, *end)) ++end;
        // A chunk of zeros ends every key in the run: they are equal.
        if (end - run > 1 && run->prefix[Words - 1] != 0) sort_run<Reader>(run, end, depth + 1);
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
    if (key_.has_numbers())
        sort_run<key_reader>(entries.data(), entries.data() + entries.size(), 0);
    else
        sort_run<byte_reader>(entries.data(), entries.data() + entries.size(), 0);
    return true;
}

bool record_order::sort() { return wide_ ? sort_entries(wide_entries_) : sort_entries(narrow_entries_); }

}  // namespace velkor::detail
