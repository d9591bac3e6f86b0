// The rows a tree-view control shows of an outline: which nodes are visible
// (every ancestor expanded), their row numbers, and expanding and collapsing.
//
// Built once per document in O(n); after that nothing walks all nodes. Every
// node keeps the number of rows its children show (`below`), and the
// children of each node hold a Fenwick tree of their own row counts, so that
//   - expanding or collapsing a node updates its ancestors only,
//   - the row of a node and the node of a row are sums along the parent
//     chain, each step O(log siblings),
// whatever the number of siblings (a flat document of a million items) or
// the size of the subtree expanded.
#pragma once
#include <cstdint>
#include <vector>

#include "viewer/memory_outline.h"

namespace velkor {

using node_id = std::uint32_t;  // index in the memory_outline
inline constexpr node_id no_node = 0xFFFFFFFFu;

class visible_tree {
public:
    // Takes the outline's nodes as they are now, with the expansion the
    // builder left. Call again after the outline changed.
    void reset(const memory_outline& outline);

    std::uint32_t node_count() const { return static_cast<std::uint32_t>(parent_.size()); }
    std::uint32_t row_count() const { return below_.empty() ? 0 : below_[root()]; }

    // The node shown on a row (< row_count()), and the row of a visible node.
    node_id node_at_row(std::uint32_t row) const;
    std::uint32_t row_of(node_id node) const;
    bool is_visible(node_id node) const;

    node_id parent(node_id node) const { return parent_[node] == root() ? no_node : parent_[node]; }
    std::uint32_t depth(node_id node) const;
    bool has_children(node_id node) const { return child_count(node) != 0; }
    bool is_expanded(node_id node) const { return expanded_[node] != 0; }
    bool is_last_sibling(node_id node) const { return position_[node] + 1 == child_count(parent_[node]); }
    node_id first_child(node_id node) const { return has_children(node) ? children_[begin_[node]] : no_node; }
    node_id next_sibling(node_id node) const;
    node_id previous_sibling(node_id node) const;
    bool is_ancestor(node_id ancestor, node_id node) const;

    // Pre-order neighbours among the visible rows (no_node past the ends).
    node_id next_visible(node_id node) const;
    node_id previous_visible(node_id node) const;

    void set_expanded(node_id node, bool expanded);
    // Expands every collapsed ancestor, so that the node becomes visible.
    void reveal(node_id node);
    // Expands the node and every node below it: O(size of the subtree).
    void expand_subtree(node_id node);
    // Collapses every node: only the top level is left. O(nodes).
    void collapse_all();

private:
    node_id root() const { return static_cast<node_id>(parent_.size()); }
    std::uint32_t child_count(node_id node) const { return begin_[node + 1] - begin_[node]; }
    std::uint32_t rows_of(node_id node) const { return 1 + (expanded_[node] ? below_[node] : 0); }
    // Sum of the row counts of the first `count` children of a node.
    std::uint32_t prefix(node_id node, std::uint32_t count) const;
    void add(node_id node, std::uint32_t position, std::int64_t delta);
    // The child whose rows hold `row` (relative to the first child's row);
    // `row` becomes relative to that child's own row.
    node_id child_holding(node_id node, std::uint32_t& row) const;
    // Tells the ancestors that the row count of `node` changed by delta.
    void propagate(node_id node, std::int64_t delta);
    // The Fenwick tree of a node's children from their row counts.
    void build_fenwick(node_id node);

    std::vector<node_id> parent_;          // root() for the top level
    std::vector<std::uint32_t> depth_;
    std::vector<std::uint32_t> position_;  // among the siblings
    std::vector<std::uint32_t> begin_;     // children of n: children_[begin_[n] .. begin_[n + 1])
    std::vector<node_id> children_;
    std::vector<std::uint32_t> fenwick_;   // beside children_, one tree per parent
    std::vector<std::uint32_t> below_;     // rows of a node's children; below_[root()] is every row
    std::vector<std::uint8_t> expanded_;
};

}  // namespace velkor
