// The parse of the compression levels 1 to 9: turns one segment of a member
// into literals and matches, found by hash chains, and codes them as blocks
// with a block encoder. The low levels take the longest match found (greedy),
// the middle ones wait one byte for a longer one (lazy), the high ones choose
// the cheapest path through all matches found, priced with the code lengths
// that the block's own symbols give (near-optimal, refined over a few
// passes).
//
// Its output depends on the segment's bytes and history alone, never on the
// thread it runs on.
#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "archive/block_encoder.h"
#include "archive/hash_chains.h"

namespace velkor::detail {

inline constexpr int arc_fastest_level = 1;
inline constexpr int arc_best_level = 9;

class segment_parser {
public:
    // Codes text[start, end) (text[0, start) is history, at most the window),
    // ending its last block at `end`. The text has 8 readable bytes past end.
    // Raises what the encoder raises.
    void code(int level, const unsigned char* text, int start, int end, block_encoder& out);

    struct match {
        std::uint16_t length;
        std::uint16_t distance;
    };

private:
    struct settings {
        enum kind { greedy, lazy, optimal } parse;
        int depth;   // strings looked at per position
        int nice;    // a match this long is taken as it is
        int good;    // lazy: a match this long is not waited on
        int passes;  // optimal: parses priced anew
    };
    static const settings& settings_of(int level);

    // Counts of the main symbols, then of the position symbols.
    using symbol_counts = std::array<std::uint32_t, arc_main_symbols + arc_pos_symbols>;

    void greedy(const settings& s, int start, int end, block_encoder& out);
    void lazy(const settings& s, int start, int end, block_encoder& out);
    void optimal(const settings& s, int start, int end, block_encoder& out);
    void find_matches(const settings& s, int start, int end);
    static int units(int start, int end);
    void count_path(int start);
    void add_step(symbol_counts& counts, int pos, const match& m) const;
    void count_units(int start, int end);
    symbol_counts symbols_of(int first, int last) const;
    std::vector<std::pair<int, int>> choose_blocks() const;
    void price(const symbol_counts& counts);
    void price_codes(const symbol_counts& counts, block_encoder& out);
    void cheapest_path(int start, int end);
    void insert_up_to(int from, int to, int end);

    hash_chains chains_;
    const unsigned char* text_ = nullptr;
    int text_end_ = 0;

    // The optimal parse of a segment: the matches of each position
    // (first_[i] indexes matches_ for position start_ + i), the path's cost
    // to each position and its last step there, the chosen steps in order,
    // and the counts of their symbols, over the path and in each unit.
    int start_ = 0;
    std::vector<match> matches_;
    std::vector<std::uint32_t> first_;
    std::vector<std::uint32_t> cost_;
    std::vector<match> step_;
    std::vector<match> path_;
    symbol_counts counts_{};
    std::vector<symbol_counts> unit_counts_;
    // The price of each symbol in sixteenths of a bit; of each position
    // symbol with its extra bits.
    std::uint32_t main_cost_[arc_main_symbols];
    std::uint32_t class_cost_[arc_pos_symbols];
};

}  // namespace velkor::detail
