#include "viewer/tag_index.h"

#include "viewer/parallel_chunks.h"
#include "viewer/prolog_scan.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velkor::detail {
namespace {

constexpr auto key_stops = [] {
    std::array<bool, 256> stops{};
    stops['<'] = stops['>'] = stops[' '] = stops['\t'] = stops['\r'] = stops['\n'] = true;
    return stops;
}();

bool stops_key(char c) { return key_stops[static_cast<unsigned char>(c)]; }

}  // namespace

namespace {

// Calls found(pos, length) for every key whose '<' lies in [begin, end) of
// the text, in order. Every '<' is where a key may begin: the run after it
// holds no '<', so each is read the same whoever reads the text before it.
template <class Found>
void for_each_key(const char* text, std::size_t length, std::size_t begin, std::size_t end, Found found) {
    const char* const text_end = text + length;
    const char* key = text + begin;
    const char* const last = text + end;
    while (key < last) {
        key = static_cast<const char*>(std::memchr(key, '<', static_cast<std::size_t>(last - key)));
        if (key == nullptr) return;
        const char* stop = key + 1;
        while (stop < text_end && !stops_key(*stop)) ++stop;
        if (stop == text_end) return;
        if (*stop == '<') {
            key = stop;  // "<a<b>": only "<b>" is a key
            continue;
        }
        const auto key_length = static_cast<std::size_t>(stop - key + 1);
        // A tag that closes itself: "<b/>" at once, one with attributes
        // after its '>' is found.
        const bool opens_nothing =
            key[1] != '/' && (*stop == '>' ? stop[-1] == '/'
                                           : tag_index::self_closing(std::string_view(text, length),
                                                                     static_cast<std::size_t>(key - text)));
        if (key_length <= tag_index::longest_key && !opens_nothing)
            found(static_cast<std::uint32_t>(key - text), static_cast<std::uint32_t>(key_length));
        key = stop + 1;
    }
}

}  // namespace

void tag_index::build(const char* text, std::size_t length) { build(text, length, chunk_count(length)); }

void tag_index::build(const char* text, std::size_t length, std::size_t chunks) {
    // Two passes over the chunks of the text: the first finds each chunk's
    // keys and counts them, the second writes the positions straight to
    // their places, grouped by key and in document order inside a group.
    std::vector<std::size_t> bounds(chunks + 1);
    for (std::size_t k = 0; k <= chunks; ++k) bounds[k] = length / chunks * k;
    bounds[chunks] = length;
    struct chunk_keys {
        key_table table;
        std::vector<std::uint32_t> counts;  // per local id
        std::vector<std::uint32_t> next;    // per local id: where its next position goes
    };
    std::vector<chunk_keys> local(chunks);
    run_chunks(chunks, [&](std::size_t k) {
        chunk_keys& c = local[k];
        for_each_key(text, length, bounds[k], bounds[k + 1], [&](std::uint32_t pos, std::uint32_t key_length) {
            const std::uint32_t id = c.table.intern(text, pos, key_length, hash(text + pos, key_length));
            if (id == c.counts.size()) c.counts.push_back(0);
            ++c.counts[id];
        });
    });

    // The chunks' keys in order are the text's keys in order of first
    // occurrence; each chunk's positions of a key follow the earlier ones'.
    std::vector<std::vector<std::uint32_t>> global_ids(chunks);
    std::vector<std::uint32_t> totals;
    for (std::size_t k = 0; k < chunks; ++k) {
        for (const key_table::entry& e : local[k].table.keys()) {
            const std::uint32_t id = keys_.intern(text, e.pos, e.length, e.hash);
            if (id == totals.size()) totals.push_back(0);
            totals[id] += local[k].counts[global_ids[k].size()];
            global_ids[k].push_back(id);
        }
    }
    // The keys' own bytes, so that the index needs nothing of the text when
    // it is asked: the builder gives back the text it has passed.
    keys_.move_keys_to(text, key_bytes_);
    offsets_.assign(totals.size() + 1, 0);
    for (std::size_t id = 0; id < totals.size(); ++id) offsets_[id + 1] = offsets_[id] + totals[id];
    std::vector<std::uint32_t> fill(offsets_.begin(), offsets_.end() - 1);
    for (std::size_t k = 0; k < chunks; ++k) {
        chunk_keys& c = local[k];
        c.next.resize(c.counts.size());
        for (std::size_t id = 0; id < c.counts.size(); ++id) {
            c.next[id] = fill[global_ids[k][id]];
            fill[global_ids[k][id]] += c.counts[id];
        }
    }
    positions_.resize(offsets_.back());
    run_chunks(chunks, [&](std::size_t k) {
        chunk_keys& c = local[k];
        for_each_key(text, length, bounds[k], bounds[k + 1], [&](std::uint32_t pos, std::uint32_t key_length) {
            const std::uint32_t id = c.table.find(text, text + pos, key_length, hash(text + pos, key_length));
            positions_[c.next[id]++] = pos;
        });
    });
    cursors_.assign(totals.size(), 0);
    closing_.assign(totals.size(), not_asked);
    match_offsets_.assign(totals.size(), not_asked);
    matches_.clear();
}

std::string_view tag_index::key_text(std::uint32_t id) const {
    const key_table::entry& e = keys_.keys()[id];
    return std::string_view(key_bytes_.data() + e.pos, e.length);
}

std::uint32_t tag_index::closing_of(std::uint32_t id) {
    if (closing_[id] != not_asked) return closing_[id];
    const std::string_view key = key_text(id);
    char close_key[longest_key + 2];
    close_key[0] = '<';
    close_key[1] = '/';
    std::memcpy(close_key + 2, key.data() + 1, key.size() - 2);
    close_key[key.size()] = '>';
    return closing_[id] = find(close_key, key.size() + 1);
}

std::uint32_t tag_index::find(const char* key, std::size_t length) const {
    return keys_.find(key_bytes_.data(), key, length, hash(key, length));
}

std::uint32_t tag_index::key_table::find(const char* text, const char* key, std::size_t length,
                                         std::uint64_t h) const {
    if (slots_.empty()) return none;
    for (std::size_t slot = h & mask();; slot = (slot + 1) & mask()) {
        const std::uint64_t v = slots_[slot];
        if (v == 0) return none;
        if (!same_tag(v, h)) continue;
        const entry& k = keys_[id_of(v)];
        if (k.hash == h && k.length == length && std::memcmp(text + k.pos, key, length) == 0) return id_of(v);
    }
}

bool tag_index::self_closing(std::string_view text, std::size_t pos) {
    // Called for every start tag of attributes in the text, so it walks
    // with tables: the name runs as a key's does, to white space, '>' or
    // '<'; the attributes to '>', '<' or a quote.
    static constexpr auto attribute_stops = [] {
        std::array<bool, 256> stops{};
        stops['<'] = stops['>'] = stops['"'] = stops['\''] = true;
        return stops;
    }();
    const char* p = text.data() + pos;
    const char* const end = text.data() + text.size();
    if (end - p < 2 || p[0] != '<' || p[1] == '/') return false;
    ++p;
    while (p < end && !stops_key(*p)) ++p;
    if (p == end || *p == '<') return false;
    // A quote whose closing quote no '<' comes before opens a value; once
    // one of a kind has none, the next '<' ends the walk anyway.
    bool unquoted[2] = {false, false};
    for (;;) {
        while (p < end && !attribute_stops[static_cast<unsigned char>(*p)]) ++p;
        if (p == end || *p == '<') return false;
        if (*p == '>') return p[-1] == '/';
        const char quote = *p;
        if (!unquoted[quote == '\'']) {
            const std::size_t close = closing_quote(text, static_cast<std::size_t>(p - text.data()));
            if (close != std::string_view::npos) {
                p = text.data() + close + 1;
                continue;
            }
            unquoted[quote == '\''] = true;
        }
        ++p;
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

std::uint32_t tag_index::matching_close(std::uint32_t start_id, std::size_t pos) {
    const std::size_t k = occurrence_from(start_id, pos);
    if (k >= offsets_[start_id + 1] - offsets_[start_id] || positions_[offsets_[start_id] + k] != pos) return none;
    if (match_offsets_[start_id] == not_asked) {
        const std::uint32_t close_id = closing_of(start_id);
        if (close_id == none) return none;
        match_name(start_id, close_id);
    }
    return matches_[match_offsets_[start_id] + k];
}

// One merge of the lists of positions: the start keys of the name (the one
// asked about, and the name with each other ending the text holds) and its
// closing key. A start is pushed, a closing key matches the start pushed
// last; a closing key with nothing open matches nothing.
void tag_index::match_name(std::uint32_t start_id, std::uint32_t close_id) {
    constexpr char name_ends[] = {' ', '\t', '\r', '\n', '>'};
    std::uint32_t ids[std::size(name_ends)] = {start_id};
    std::size_t lists = 1;
    const std::string_view key = key_text(start_id);
    char form[longest_key];
    std::memcpy(form, key.data(), key.size() - 1);
    for (const char end : name_ends) {
        if (end == key.back()) continue;
        form[key.size() - 1] = end;
        const std::uint32_t id = find(form, key.size());
        if (id != none) ids[lists++] = id;
    }
    if (matches_.capacity() == 0) {
        // Room for the matches of every start key at once, so the list does
        // not grow by copies: the pages that no name fills are never touched.
        std::size_t starts = 0;
        for (std::uint32_t id = 0; id + 1 < offsets_.size(); ++id)
            if (key_text(id)[1] != '/') starts += offsets_[id + 1] - offsets_[id];
        matches_.reserve(starts);
    }
    const std::uint32_t* next[std::size(name_ends)];
    const std::uint32_t* last[std::size(name_ends)];
    for (std::size_t j = 0; j < lists; ++j) {
        next[j] = positions_.data() + offsets_[ids[j]];
        last[j] = positions_.data() + offsets_[ids[j] + 1];
        match_offsets_[ids[j]] = static_cast<std::uint32_t>(matches_.size());
        matches_.resize(matches_.size() + (offsets_[ids[j] + 1] - offsets_[ids[j]]), none);
    }
    const std::uint32_t* close = positions_.data() + offsets_[close_id];
    const std::uint32_t* const close_end = positions_.data() + offsets_[close_id + 1];
    open_.clear();
    while (close < close_end) {
        std::size_t first = lists;
        for (std::size_t j = 0; j < lists; ++j)
            if (next[j] < last[j] && (first == lists || *next[j] < *next[first])) first = j;
        if (first == lists && open_.empty()) break;
        if (first < lists && *next[first] < *close) {
            const auto occurrence = static_cast<std::uint32_t>(next[first] - (positions_.data() + offsets_[ids[first]]));
            open_.push_back({static_cast<std::uint32_t>(first), occurrence});
            ++next[first];
        } else {
            if (!open_.empty()) {
                matches_[match_offsets_[ids[open_.back().list]] + open_.back().occurrence] = *close;
                open_.pop_back();
            }
            ++close;
        }
    }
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

std::uint32_t tag_index::key_table::intern(const char* text, std::uint32_t pos, std::uint32_t length,
                                           std::uint64_t h) {
    if ((keys_.size() + 1) * 2 > slots_.size()) grow();
    for (std::size_t slot = h & mask();; slot = (slot + 1) & mask()) {
        const std::uint64_t v = slots_[slot];
        if (v == 0) {
            keys_.push_back({pos, length, h});
            slots_[slot] = slot_value(static_cast<std::uint32_t>(keys_.size() - 1), h);
            return static_cast<std::uint32_t>(keys_.size() - 1);
        }
        if (!same_tag(v, h)) continue;
        const entry& k = keys_[id_of(v)];
        if (k.hash == h && k.length == length && std::memcmp(text + k.pos, text + pos, length) == 0) return id_of(v);
    }
}

void tag_index::key_table::move_keys_to(const char* text, std::string& bytes) {
    bytes.clear();
    for (entry& k : keys_) {
        const std::size_t at = bytes.size();
        bytes.append(text + k.pos, k.length);
        k.pos = static_cast<std::uint32_t>(at);
    }
}

void tag_index::key_table::grow() {
    std::vector<std::uint64_t> slots(slots_.empty() ? 1024 : slots_.size() * 2, 0);
    const std::size_t m = slots.size() - 1;
    for (std::size_t id = 0; id < keys_.size(); ++id) {
        std::size_t slot = keys_[id].hash & m;
        while (slots[slot] != 0) slot = (slot + 1) & m;
        slots[slot] = slot_value(static_cast<std::uint32_t>(id), keys_[id].hash);
    }
    slots_.swap(slots);
}

}  // namespace velkor::detail
