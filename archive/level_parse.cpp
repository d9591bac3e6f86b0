#include "archive/level_parse.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace velkor {

namespace {

// The optimal parse prices and codes a block of this many positions at most:
// their symbols, one byte each and a flag byte per eight, fit the encoder's
// buffer, so the block is never cut short.
constexpr int optimal_block = 56 * 1024;
// A symbol the last path did not use is priced as a rare one.
constexpr std::uint32_t unused_main_bits = 13;
constexpr std::uint32_t unused_pos_bits = 7;

inline int length_symbol(int length) { return length + 256 - arc_min_match; }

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
        {settings::optimal, 128, 256, 0, 3},    // 9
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

// Each block: its matches found once; a first path of the longest matches;
// then, `passes` times, the code lengths of the last path price every
// literal and match and the cheapest path is taken. The last one is coded.
void segment_parser::optimal(const settings& s, int start, int end, block_encoder& out) {
    for (int block = start; block < end; block += optimal_block) {
        const int block_end = std::min(end, block + optimal_block);
        find_matches(s, block, block_end);
        path_.clear();
        for (int i = 0; i < block_end - block;) {
            const std::uint32_t a = first_[static_cast<std::size_t>(i)], b = first_[static_cast<std::size_t>(i) + 1];
            const match m = a < b ? matches_[b - 1] : match{1, 0};
            path_.push_back(m);
            i += m.length;
        }
        for (int pass = 0; pass < s.passes; ++pass) {
            count_path(block);
            price(out);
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

// The matches of every position of the block, reaching no further than its
// end. Within a match of `nice` bytes or more no position is searched: the
// long match is all but certain to be taken.
void segment_parser::find_matches(const settings& s, int start, int end) {
    const auto n = static_cast<std::size_t>(end - start);
    first_.resize(n + 1);
    matches_.clear();
    match found[arc_max_match];
    int skip = 0;
    for (int pos = start; pos < end; ++pos) {
        first_[static_cast<std::size_t>(pos - start)] = static_cast<std::uint32_t>(matches_.size());
        const int limit = std::min(arc_max_match, end - pos);
        if (skip > 0 || limit < arc_min_match) {
            skip = std::max(skip - 1, 0);
            insert_up_to(pos, pos + 1, text_end_);  // the next block matches against it
            continue;
        }
        const int count = chains_.all(pos, limit, s.depth, s.nice, found, arc_max_match);
        chains_.insert(pos);
        matches_.insert(matches_.end(), found, found + count);
        if (count > 0 && found[count - 1].length >= s.nice) skip = found[count - 1].length - 1;
    }
    first_[n] = static_cast<std::uint32_t>(matches_.size());
}

void segment_parser::count_path(int start) {
    std::memset(main_freq_, 0, sizeof main_freq_);
    std::memset(pos_freq_, 0, sizeof pos_freq_);
    int pos = start;
    for (const match& m : path_) {
        if (m.length == 1) {
            ++main_freq_[text_[pos]];
        } else {
            ++main_freq_[length_symbol(m.length)];
            ++pos_freq_[std::bit_width(static_cast<unsigned>(m.distance - 1))];
        }
        pos += m.length;
    }
}

// Bits of every symbol under the code that the counts give.
void segment_parser::price(block_encoder& out) {
    std::uint8_t main_len[arc_main_symbols], pos_len[arc_len_symbols];
    std::uint16_t code[arc_main_symbols];
    if (out.build_tree(arc_main_symbols, main_freq_, main_len) >= arc_main_symbols)
        assign_codes(arc_main_symbols, main_len, code);
    if (out.build_tree(arc_pos_symbols, pos_freq_, pos_len) >= arc_pos_symbols)
        assign_codes(arc_pos_symbols, pos_len, code);
    for (int c = 0; c < arc_main_symbols; ++c)
        main_cost_[c] = main_len[c] != 0 || main_freq_[c] != 0 ? main_len[c] : unused_main_bits;
    for (int d = 0; d < arc_window; ++d) {
        const int b = std::bit_width(static_cast<unsigned>(d));
        const std::uint32_t bits = pos_len[b] != 0 || pos_freq_[b] != 0 ? pos_len[b] : unused_pos_bits;
        pos_cost_[d] = bits + static_cast<std::uint32_t>(b >= 2 ? b - 1 : 0);
    }
}

// The cheapest way to the block's end through literals and the matches
// found, every length of a match up to its longest counted.
void segment_parser::cheapest_path(int start, int end) {
    const auto n = static_cast<std::size_t>(end - start);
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
        std::size_t length = arc_min_match;
        for (std::uint32_t k = first_[i]; k < first_[i + 1]; ++k) {
            const match m = matches_[k];
            const std::uint32_t at = base + pos_cost_[m.distance - 1];
            for (; length <= m.length; ++length) {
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

}  // namespace velkor
