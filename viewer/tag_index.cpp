#include "viewer/tag_index.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velkor {
namespace {

constexpr auto key_stops = [] {
    std::array<bool, 256> stops{};
    stops['<'] = stops['>'] = stops[' '] = stops['\t'] = stops['\r'] = stops['\n'] = true;
    return stops;
}();

bool stops_key(char c) { return key_stops[static_cast<unsigned char>(c)]; }

}  // namespace

void tag_index::build(const char* text, std::size_t length) {
    text_ = text;
    std::vector<std::uint32_t> ids;
    std::vector<std::uint32_t> positions;
    const char* const end = text + length;
    const char* key = text;
    while (key < end) {
        key = static_cast<const char*>(std::memchr(key, '<', static_cast<std::size_t>(end - key)));
        if (key == nullptr) break;
        const char* stop = key + 1;
        while (stop < end && !stops_key(*stop)) ++stop;
        if (stop == end) break;
        if (*stop == '<') {
            key = stop;  // "<a<b>": only "<b>" is a key
            continue;
        }
        const auto key_length = static_cast<std::size_t>(stop - key + 1);
        if (key_length <= longest_key) {
            const auto pos = static_cast<std::uint32_t>(key - text);
            ids.push_back(intern(pos, static_cast<std::uint32_t>(key_length)));
            positions.push_back(pos);
        }
        key = stop + 1;
    }
    // Group the positions by key, in document order inside each group.
    offsets_.assign(keys_.size() + 1, 0);
    for (const std::uint32_t id : ids) ++offsets_[id + 1];
    for (std::size_t k = 1; k < offsets_.size(); ++k) offsets_[k] += offsets_[k - 1];
    positions_.resize(ids.size());
    cursors_.assign(keys_.size(), 0);
    std::vector<std::uint32_t> fill(offsets_.begin(), offsets_.end() - 1);
    for (std::size_t k = 0; k < ids.size(); ++k) positions_[fill[ids[k]]++] = positions[k];
}

std::uint32_t tag_index::find(const char* key, std::size_t length) const {
    if (slots_.empty()) return none;
    const std::uint64_t h = hash(key, length);
    for (std::size_t slot = h & mask();; slot = (slot + 1) & mask()) {
        const std::uint32_t v = slots_[slot];
        if (v == 0) return none;
        const entry& k = keys_[v - 1];
        if (k.hash == h && k.length == length && std::memcmp(text_ + k.pos, key, length) == 0) return v - 1;
    }
}

bool tag_index::is_key(std::string_view text) {
    if (text.size() < 2 || text.size() > longest_key || text.front() != '<' || text.back() != '>') return false;
    for (std::size_t k = 1; k + 1 < text.size(); ++k)
        if (stops_key(text[k])) return false;
    return true;
}

std::uint32_t tag_index::first_from(std::uint32_t id, std::size_t pos) {
    const std::size_t k = occurrence_from(id, pos);
    return k < offsets_[id + 1] - offsets_[id] ? positions_[offsets_[id] + k] : none;
}

std::uint32_t tag_index::matching_close(std::uint32_t start_id, std::uint32_t close_id, std::size_t pos) {
    const std::uint32_t* starts = positions_.data() + offsets_[start_id];
    const std::size_t start_count = offsets_[start_id + 1] - offsets_[start_id];
    const std::uint64_t pair = static_cast<std::uint64_t>(start_id) << 32 | close_id;
    auto [it, inserted] = matches_.try_emplace(pair);
    std::vector<std::uint32_t>& match = it->second;
    if (inserted) {
        // One merge of the two lists of positions: a start is pushed, a
        // closing key matches the start pushed last; a closing key with
        // nothing open matches nothing.
        const std::uint32_t* closes = positions_.data() + offsets_[close_id];
        const std::size_t close_count = offsets_[close_id + 1] - offsets_[close_id];
        match.assign(start_count, none);
        std::vector<std::uint32_t> open;
        std::size_t i = 0;
        std::size_t j = 0;
        while (j < close_count && (i < start_count || !open.empty())) {
            if (i < start_count && starts[i] < closes[j]) {
                open.push_back(static_cast<std::uint32_t>(i++));
            } else {
                if (!open.empty()) {
                    match[open.back()] = closes[j];
                    open.pop_back();
                }
                ++j;
            }
        }
    }
    const std::size_t k = occurrence_from(start_id, pos);
    return k < start_count && starts[k] == pos ? match[k] : none;
}

// Eight bytes at a time: keys are short and hashed once per tag.
std::uint64_t tag_index::hash(const char* key, std::size_t length) {
    std::uint64_t h = 0x9E3779B97F4A7C15u ^ length;
    for (; length >= 8; key += 8, length -= 8) {
        std::uint64_t word;
        std::memcpy(&word, key, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDu;
        h ^= h >> 32;
    }
    if (length > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, key, length);
        h = (h ^ word) * 0xC4CEB9FE1A85EC53u;
    }
    return h ^ (h >> 29);
}

// The number of the key's first occurrence at or after pos. The walk asks
// with growing positions, so it starts from where the last question about
// the key ended instead of searching all its occurrences.
std::size_t tag_index::occurrence_from(std::uint32_t id, std::size_t pos) {
    const std::uint32_t* first = positions_.data() + offsets_[id];
    const std::uint32_t* last = positions_.data() + offsets_[id + 1];
    const std::uint32_t* it = first + cursors_[id];
    if (it > first && it[-1] >= pos) {
        it = std::lower_bound(first, it, pos);
    } else {
        for (int step = 0; step < 8 && it < last && *it < pos; ++step) ++it;
        if (it < last && *it < pos) it = std::lower_bound(it, last, pos);
    }
    cursors_[id] = static_cast<std::uint32_t>(it - first);
    return cursors_[id];
}

std::uint32_t tag_index::intern(std::uint32_t pos, std::uint32_t length) {
    if ((keys_.size() + 1) * 2 > slots_.size()) grow();
    const std::uint64_t h = hash(text_ + pos, length);
    for (std::size_t slot = h & mask();; slot = (slot + 1) & mask()) {
        const std::uint32_t v = slots_[slot];
        if (v == 0) {
            keys_.push_back({pos, length, h});
            slots_[slot] = static_cast<std::uint32_t>(keys_.size());
            return static_cast<std::uint32_t>(keys_.size() - 1);
        }
        const entry& k = keys_[v - 1];
        if (k.hash == h && k.length == length && std::memcmp(text_ + k.pos, text_ + pos, length) == 0) return v - 1;
    }
}

void tag_index::grow() {
    std::vector<std::uint32_t> slots(slots_.empty() ? 1024 : slots_.size() * 2, 0);
    const std::size_t m = slots.size() - 1;
    for (std::size_t id = 0; id < keys_.size(); ++id) {
        std::size_t slot = keys_[id].hash & m;
        while (slots[slot] != 0) slot = (slot + 1) & m;
        slots[slot] = static_cast<std::uint32_t>(id + 1);
    }
    slots_.swap(slots);
}

}  // namespace velkor
