#include "archive/level_parse.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cmath>
#include <limits>

namespace velkor::detail {

namespace {

// The optimal parse chooses its blocks from units of this many positions,
// and makes none that would not fit the encoder's buffer at once.
constexpr int unit_size = 16 * 1024;
constexpr std::uint32_t block_buffer_limit = 65000;
// A symbol the last path did not use is priced as a rare one.
constexpr std::uint32_t unused_main_bits = 16;
constexpr std::uint32_t unused_pos_bits = 7;

inline int length_symbol(int length) { return length + 256 - arc_min_match; }

// The bits after position symbol b, in sixteenths.
inline std::uint32_t extra_bits(int b) { return 16 * static_cast<std::uint32_t>(b >= 2 ? b - 1 : 0); }


}  // namespace

const segment_parser::settings& segment_parser::settings_of(int level) {
    static const settings table[] = {
        {settings::greedy, 4, 32, 0, 0},        // 1
        {settings::greedy, 8, 64, 0, 0},        // 2
        {settings::greedy, 16, 128, 0, 0},      // 3
        {settings::lazy, 8, 64, 16, 0},         // 4
        {settings::lazy, 16, 128, 32, 0},       // 5
        {settings::lazy, 32, 256, 64, 0},       // 6
        {settings::optimal, 16, 64, 0, 1},      // 7
        {settings::optimal, 32, 128, 0, 2},     // 8
        {settings::optimal, 128, 256, 0, 4},    // 9
    };
    return table[std::clamp(level, arc_fastest_level, arc_best_level) - 1];
}

void segment_parser::code(int level, const unsigned char* text, int start, int end, block_encoder& out) {
    const settings& s = settings_of(level);
    text_ = text;
    text_end_ = end;
    chains_.reset(text);
    insert_up_to(0, start, end);
    if (s.parse == settings::greedy) greedy(s, start, end, out);
    else if (s.parse == settings::lazy) lazy(s, start, end, out);
    else optimal(s, start, end, out);
}

// Links the positions [from, to) that have three bytes of text.
void segment_parser::insert_up_to(int from, int to, int end) {
    to = std::min(to, end - (arc_min_match - 1));
    for (int i = from; i < to; ++i) chains_.insert(i);
}

void segment_parser::greedy(const settings& s, int start, int end, block_encoder& out) {
    for (int pos = start; pos < end;) {
        const int limit = std::min(arc_max_match, end - pos);
        if (limit >= arc_min_match) {
            int distance = 0;
            const int length = chains_.longest(pos, limit, s.depth, s.nice, distance);
            chains_.insert(pos);
            if (length >= arc_min_match) {
                out.put(static_cast<unsigned>(length_symbol(length)), static_cast<unsigned>(distance - 1));
                insert_up_to(pos + 1, pos + length, end);
                pos += length;
                continue;
            }
        }
        out.put(text_[pos++], 0);
    }
}

// A match found at one position is held back while the next position is
// searched; when that one finds a longer match, the first byte goes as a
// literal and the longer match is held instead.
void segment_parser::lazy(const settings& s, int start, int end, block_encoder& out) {
    bool held = false;
    int held_length = 0, held_distance = 0;
    for (int pos = start; pos < end;) {
        const int limit = std::min(arc_max_match, end - pos);
        int length = 0, distance = 0;
        if (limit >= arc_min_match) {
            if (!held || held_length < s.good) length = chains_.longest(pos, limit, s.depth, s.nice, distance);
            chains_.insert(pos);
        }
        if (held) {
            if (length <= held_length) {
                out.put(static_cast<unsigned>(length_symbol(held_length)), static_cast<unsigned>(held_distance - 1));
                const int next = pos - 1 + held_length;
                insert_up_to(pos + 1, next, end);
                pos = next;
                held = false;
                continue;
            }
            out.put(text_[pos - 1], 0);
        }
        if (length >= arc_min_match) {
            held = true;
            held_length = length;
            held_distance = distance;
        } else {
            held = false;
            out.put(text_[pos], 0);
        }
        ++pos;
    }
    // A held match always ends before the text does, so none is left here.
}

// The optimal parse of a segment. Its matches are found once, and a first
// path of the longest ones priced; the cheapest path under those prices is
// cut into units, and neighbouring units join into one block while the
// estimated bits of the joined block are fewer than those of the two apart.
// Each block is then parsed anew, `passes` times, under the prices that its
// own last path gives, and coded.
void segment_parser::optimal(const settings& s, int start, int end, block_encoder& out) {
    find_matches(s, start, end);
    path_.clear();
    const auto longest_at = [&](int i) {
        match m{1, 0};
        if (i >= end - start) return m;
        for (std::uint32_t k = first_[static_cast<std::size_t>(i)]; k < first_[static_cast<std::size_t>(i) + 1]; ++k)
            if (matches_[k].length > m.length) m = matches_[k];
        return m;
    };
    for (int i = 0; i < end - start;) {
        match m = longest_at(i);
        if (m.length > 1 && longest_at(i + 1).length > m.length) m = {1, 0};
        path_.push_back(m);
        i += m.length;
    }
    for (int pass = 0; pass < std::min(s.passes, 2); ++pass) {
        count_path(start);
        price(counts_);
        cheapest_path(start, end);
    }
    count_units(start, end);
    for (const auto& [first, last] : choose_blocks()) {
        const int block = start + first * unit_size;
        const int block_end = std::min(end, start + last * unit_size);
        price(symbols_of(first, last));
        cheapest_path(block, block_end);
        for (int pass = 1; pass < s.passes; ++pass) {
            count_path(block);
            if (pass == s.passes - 1) price_codes(counts_, out);
            else price(counts_);
            cheapest_path(block, block_end);
        }
        int pos = block;
        for (const match& m : path_) {
            if (m.length == 1) out.put(text_[pos], 0);
            else out.put(static_cast<unsigned>(length_symbol(m.length)), static_cast<unsigned>(m.distance - 1));
            pos += m.length;
        }
        out.end_block();
    }
}

// The matches of every position of the segment. Within a match of `nice`
// bytes or more no position is searched: the long match is all but certain
// to be taken.
void segment_parser::find_matches(const settings& s, int start, int end) {
    start_ = start;
    const auto n = static_cast<std::size_t>(end - start);
    first_.resize(n + 1);
    matches_.clear();
    match found[arc_pos_symbols];
    int skip = 0;
    for (int pos = start; pos < end; ++pos) {
        first_[static_cast<std::size_t>(pos - start)] = static_cast<std::uint32_t>(matches_.size());
        const int limit = std::min(arc_max_match, end - pos);
        if (skip > 0 || limit < arc_min_match) {
            skip = std::max(skip - 1, 0);
            insert_up_to(pos, pos + 1, end);
            continue;
        }
        const int count = chains_.by_class(pos, limit, s.depth, s.nice, found);
        chains_.insert(pos);
        matches_.insert(matches_.end(), found, found + count);
        int longest = 0;
        for (int k = 0; k < count; ++k) longest = std::max<int>(longest, found[k].length);
        if (longest >= s.nice) skip = longest - 1;
    }
    first_[n] = static_cast<std::uint32_t>(matches_.size());
}

int segment_parser::units(int start, int end) { return (end - start + unit_size - 1) / unit_size; }

// The symbols of the path, which starts at `start`, into counts_.
void segment_parser::count_path(int start) {
    counts_.fill(0);
    int pos = start;
    for (const match& m : path_) {
        add_step(counts_, pos, m);
        pos += m.length;
    }
}

void segment_parser::add_step(symbol_counts& counts, int pos, const match& m) const {
    if (m.length == 1) {
        ++counts[text_[pos]];
    } else {
        ++counts[static_cast<std::size_t>(length_symbol(m.length))];
        ++counts[static_cast<std::size_t>(arc_main_symbols + std::bit_width(static_cast<unsigned>(m.distance - 1)))];
    }
}

// The symbols of the path in each unit of the segment.
void segment_parser::count_units(int start, int end) {
    unit_counts_.assign(static_cast<std::size_t>(units(start, end)), symbol_counts{});
    int pos = start;
    for (const match& m : path_) {
        add_step(unit_counts_[static_cast<std::size_t>((pos - start) / unit_size)], pos, m);
        pos += m.length;
    }
}

segment_parser::symbol_counts segment_parser::symbols_of(int first, int last) const {
    symbol_counts sum{};
    for (int u = first; u < last; ++u)
        for (std::size_t c = 0; c < sum.size(); ++c) sum[c] += unit_counts_[static_cast<std::size_t>(u)][c];
    return sum;
}

namespace {

// The bits of a block of these symbols, their code lengths taken as their
// information content, and of its code tables, roughly: some bits for each
// symbol that occurs.
double block_bits(const std::array<std::uint32_t, arc_main_symbols + arc_pos_symbols>& counts) {
    double bits = 200, main_total = 0, pos_total = 0;
    for (int c = 0; c < arc_main_symbols; ++c) main_total += counts[static_cast<std::size_t>(c)];
    for (int c = 0; c < arc_pos_symbols; ++c) pos_total += counts[static_cast<std::size_t>(arc_main_symbols + c)];
    for (int c = 0; c < arc_main_symbols + arc_pos_symbols; ++c) {
        const double f = counts[static_cast<std::size_t>(c)];
        if (f == 0) continue;
        bits += 4 - f * std::log2(f / (c < arc_main_symbols ? main_total : pos_total));
    }
    return bits;
}

// What the encoder's buffer takes for these symbols: a byte per literal,
// three per match and a flag byte per eight.
std::uint32_t buffer_bytes(const std::array<std::uint32_t, arc_main_symbols + arc_pos_symbols>& counts) {
    std::uint32_t literals = 0, matches = 0;
    for (int c = 0; c < 256; ++c) literals += counts[static_cast<std::size_t>(c)];
    for (int c = 256; c < arc_main_symbols; ++c) matches += counts[static_cast<std::size_t>(c)];
    return literals + 3 * matches + (literals + matches) / 8 + 1;
}

}  // namespace

// Blocks of whole units, [first, last), joined pair by pair where joining
// saves the most, while it saves anything and the block fits the encoder's
// buffer at once.
std::vector<std::pair<int, int>> segment_parser::choose_blocks() const {
    struct block {
        int first, last;
        symbol_counts counts;
        double bits;
    };
    std::vector<block> blocks;
    for (int u = 0; u < static_cast<int>(unit_counts_.size()); ++u) {
        const symbol_counts& c = unit_counts_[static_cast<std::size_t>(u)];
        blocks.push_back({u, u + 1, c, block_bits(c)});
    }
    for (;;) {
        std::size_t best = 0;
        double best_saving = 0;
        symbol_counts best_counts{};
        for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
            symbol_counts joined = blocks[i].counts;
            for (std::size_t c = 0; c < joined.size(); ++c) joined[c] += blocks[i + 1].counts[c];
            if (buffer_bytes(joined) > block_buffer_limit) continue;
            const double saving = blocks[i].bits + blocks[i + 1].bits - block_bits(joined);
            if (saving > best_saving) {
                best_saving = saving;
                best = i;
                best_counts = joined;
            }
        }
        if (best_saving <= 0) break;
        blocks[best] = {blocks[best].first, blocks[best + 1].last, best_counts, block_bits(best_counts)};
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
    std::vector<std::pair<int, int>> chosen;
    for (const block& b : blocks) chosen.emplace_back(b.first, b.last);
    return chosen;
}

// Bits of every symbol, in sixteenths, as its information content in the
// counts; a symbol that does not occur is priced as a rare one.
void segment_parser::price(const symbol_counts& counts) {
    double main_total = 0, pos_total = 0;
    for (int c = 0; c < arc_main_symbols; ++c) main_total += counts[static_cast<std::size_t>(c)];
    for (int c = 0; c < arc_pos_symbols; ++c) pos_total += counts[static_cast<std::size_t>(arc_main_symbols + c)];
    const auto sixteenths = [](double f, double total, std::uint32_t unused) {
        return f == 0 ? 16 * unused : static_cast<std::uint32_t>(-16 * std::log2(f / total) + 0.5);
    };
    for (int c = 0; c < arc_main_symbols; ++c)
        main_cost_[c] = sixteenths(counts[static_cast<std::size_t>(c)], main_total, unused_main_bits);
    for (int b = 0; b < arc_pos_symbols; ++b)
        class_cost_[b] = sixteenths(counts[static_cast<std::size_t>(arc_main_symbols + b)], pos_total, unused_pos_bits) +
                         extra_bits(b);
}

// Bits of every symbol under the code lengths that the block encoder gives
// the counts: the bits the block will take, once its path keeps to them.
void segment_parser::price_codes(const symbol_counts& counts, block_encoder& out) {
    std::uint16_t main_freq[2 * arc_main_symbols - 1], pos_freq[2 * arc_pos_symbols - 1];
    for (int c = 0; c < arc_main_symbols + arc_pos_symbols; ++c) {
        const auto n = static_cast<std::uint16_t>(counts[static_cast<std::size_t>(c)]);
        if (c < arc_main_symbols) main_freq[c] = n;
        else pos_freq[c - arc_main_symbols] = n;
    }
    std::uint8_t main_len[arc_main_symbols], pos_len[arc_len_symbols];
    std::uint16_t code[arc_main_symbols];
    if (out.build_tree(arc_main_symbols, main_freq, main_len) >= arc_main_symbols)
        assign_codes(arc_main_symbols, main_len, code);
    if (out.build_tree(arc_pos_symbols, pos_freq, pos_len) >= arc_pos_symbols)
        assign_codes(arc_pos_symbols, pos_len, code);
    const auto bits = [&](int c, std::uint32_t length, std::uint32_t unused) {
        return 16 * (counts[static_cast<std::size_t>(c)] != 0 ? length : unused);
    };
    for (int c = 0; c < arc_main_symbols; ++c) main_cost_[c] = bits(c, main_len[c], unused_main_bits);
    for (int b = 0; b < arc_pos_symbols; ++b)
        class_cost_[b] = bits(arc_main_symbols + b, pos_len[b], unused_pos_bits) + extra_bits(b);
}

// The cheapest way from start to end through literals and the matches
// found, every length of a match up to its longest counted, none reaching
// past the end.
void segment_parser::cheapest_path(int start, int end) {
    const auto n = static_cast<std::size_t>(end - start);
    const std::size_t from = static_cast<std::size_t>(start - start_);
    cost_.assign(n + 1, std::numeric_limits<std::uint32_t>::max());
    step_.resize(n + 1);
    cost_[0] = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t base = cost_[i];
        const std::uint32_t literal = base + main_cost_[text_[start + static_cast<int>(i)]];
        if (literal < cost_[i + 1]) {
            cost_[i + 1] = literal;
            step_[i + 1] = {1, 0};
        }
        // A farther match is tried at the lengths a nearer one reached only
        // when its position costs less than all of theirs.
        const std::size_t room = n - i;
        std::size_t covered = arc_min_match - 1;
        std::uint32_t cheapest = std::numeric_limits<std::uint32_t>::max();
        for (std::uint32_t k = first_[from + i]; k < first_[from + i + 1]; ++k) {
            const match m = matches_[k];
            const std::uint32_t position = class_cost_[std::bit_width(static_cast<unsigned>(m.distance - 1))];
            const std::uint32_t at = base + position;
            const std::size_t longest = std::min<std::size_t>(m.length, room);
            const std::size_t shortest = position < cheapest ? arc_min_match : covered + 1;
            covered = std::max(covered, longest);
            cheapest = std::min(cheapest, position);
            for (std::size_t length = shortest; length <= longest; ++length) {
                const std::uint32_t c = at + main_cost_[length_symbol(static_cast<int>(length))];
                if (c < cost_[i + length]) {
                    cost_[i + length] = c;
                    step_[i + length] = {static_cast<std::uint16_t>(length), m.distance};
                }
            }
        }
    }
    path_.clear();
    for (std::size_t i = n; i > 0; i -= step_[i].length) path_.push_back(step_[i]);
    std::reverse(path_.begin(), path_.end());
}

}  // namespace velkor::detail
