#include "archive/decode_table.h"

#include "platform/w1250.h"

namespace velkor::detail {

namespace {

// Walks the code tree depth first, left before right, handing out symbols in
// canonical order: at each place either the next symbol of the current length
// is a leaf, or the place is an inner node. Places above tablebits are runs of
// table entries; below it they are tree nodes.
class table_walk {
public:
    table_walk(int nchar, const std::uint8_t* lengths, int tablebits, std::uint16_t* table, tree_links& tree)
        : nchar_(nchar), lengths_(lengths), table_(table), tree_(tree), tablesize_(1u << tablebits),
          bit_(tablesize_ / 2), maxdepth_(tablebits + 1), next_node_(nchar) {}

    void run() {
        step();
        step();
        if (codeword_ != tablesize_) arc_raise("Tábla hiba (5)"_w1250);
    }

private:
    int step() {
        if (len_ == depth_) {
            while (++last_symbol_ < nchar_) {
                if (lengths_[last_symbol_] != len_) continue;
                const unsigned end = codeword_ + bit_;
                if (end > tablesize_) arc_raise("Tábla hiba (1)"_w1250);
                for (; codeword_ < end; ++codeword_) table_[codeword_] = static_cast<std::uint16_t>(last_symbol_);
                return last_symbol_;
            }
            last_symbol_ = -1;
            ++len_;
            bit_ /= 2;
        }
        ++depth_;
        int k = 0;
        if (depth_ < maxdepth_) {
            step();
            step();
        } else if (depth_ > arc_max_code) {
            arc_raise("Tábla hiba (2)"_w1250);
        } else {
            k = next_node_++;
            if (k >= 2 * nchar_ - 1) arc_raise("Tábla hiba (3)"_w1250);
            tree_.left[k] = static_cast<std::uint16_t>(step());
            tree_.right[k] = static_cast<std::uint16_t>(step());
            if (codeword_ >= tablesize_) arc_raise("Tábla hiba (4)"_w1250);
            if (depth_ == maxdepth_) table_[codeword_++] = static_cast<std::uint16_t>(k);
        }
        --depth_;
        return k;
    }

    const int nchar_;
    const std::uint8_t* lengths_;
    std::uint16_t* table_;
    tree_links& tree_;
    const unsigned tablesize_;
    unsigned bit_;         // table entries covered by one code of length len_
    const int maxdepth_;
    int depth_ = 1;
    int len_ = 1;
    int last_symbol_ = -1;  // the last symbol handed out
    unsigned codeword_ = 0;
    int next_node_;
};

}  // namespace

void build_table(int nchar, const std::uint8_t* lengths, int tablebits, std::uint16_t* table, tree_links& tree) {
    table_walk(nchar, lengths, tablebits, table, tree).run();
}

}  // namespace velkor::detail
