/*
 * Keeps a tree's visible rows countable without walking them. reset() lays all child lists end to
 * end in one array, with a virtual root at index n whose children are the top level, and parallel
 * Fenwick trees over the siblings' row counts. Queries descend or climb through those sums.
 * Changes to expansion must keep three things in step: the flag, the parent's `below_` total and
 * the parent's Fenwick tree. `below_` stays correct for collapsed nodes too, so opening one needs
 * no recount.
 */
#include "viewer/visible_tree.h"

#include <algorithm>
#include <bit>

namespace velkor {

void visible_tree::reset(const memory_outline& outline) {
    const auto n = static_cast<std::uint32_t>(outline.size());
    parent_.assign(n, n);
    depth_.assign(n, 0);
    position_.assign(n, 0);
    expanded_.assign(n, 0);
    // Two extra entries, because child_count(root()) reads begin_[n + 1].
    begin_.assign(std::size_t(n) + 2, 0);
    children_.assign(n, 0);
    fenwick_.assign(n, 0);
    below_.assign(std::size_t(n) + 1, 0);

    // The outline appends every node after its parent and as the last child,
    // so index order is a valid order for counting and for sibling order.
    for (node_id i = 0; i < n; ++i) {
        const auto& node = outline.at(i);
        parent_[i] = node.parent ? node.parent - 1 : n;
        depth_[i] = node.depth;
        expanded_[i] = node.expanded;
        // Counted one slot late, so that the running sum turns counts into start offsets. With
        // parents {3, 0, 3} and n = 3, the counts {0, 1, 0, 0, 2} become {0, 1, 1, 1, 3}: node 0
        // owns slot 0 and the root slots 1 and 2.
        ++begin_[parent_[i] + 1];
    }
    for (std::uint32_t i = 1; i < begin_.size(); ++i) begin_[i] += begin_[i - 1];
    std::vector<std::uint32_t> next(begin_.begin(), begin_.end() - 1);
    for (node_id i = 0; i < n; ++i) {
        const node_id p = parent_[i];
        position_[i] = next[p] - begin_[p];
        children_[next[p]++] = i;
    }

    // Row counts bottom-up: a child's index is above its parent's.
    for (node_id i = n; i-- > 0;) below_[parent_[i]] += rows_of(i);
    // Needs the final `below_` values, since rows_of() reads them for expanded children.
    for (node_id p = 0; p <= n; ++p) build_fenwick(p);
}

void visible_tree::build_fenwick(node_id node) {
    const std::uint32_t base = begin_[node], k = child_count(node);  // 1-based: tree[i] at base + i - 1
    for (std::uint32_t i = 0; i < k; ++i) fenwick_[base + i] = rows_of(children_[base + i]);
    for (std::uint32_t i = 1; i <= k; ++i) {
        // i & (0u - i) is the lowest set bit of i, so j is the next larger range that includes
        // this one. Row counts 1, 3, 1, 2 give the tree 1, 4, 1, 7.
        const std::uint32_t j = i + (i & (0u - i));
        if (j <= k) fenwick_[base + j - 1] += fenwick_[base + i - 1];
    }
}

std::uint32_t visible_tree::prefix(node_id node, std::uint32_t count) const {
    const std::uint32_t base = begin_[node];
    std::uint32_t sum = 0;
    for (std::uint32_t i = count; i > 0; i &= i - 1) sum += fenwick_[base + i - 1];
    return sum;
}

void visible_tree::add(node_id node, std::uint32_t position, std::int64_t delta) {
    const std::uint32_t base = begin_[node], k = child_count(node);
    for (std::uint32_t i = position + 1; i <= k; i += i & (0u - i))
        fenwick_[base + i - 1] = static_cast<std::uint32_t>(fenwick_[base + i - 1] + delta);
}

// `row` must be less than the children's total; otherwise j reaches k and the slot read is past
// the last child.
node_id visible_tree::child_holding(node_id node, std::uint32_t& row) const {
    const std::uint32_t base = begin_[node], k = child_count(node);
    std::uint32_t j = 0;
    for (std::uint32_t step = std::bit_floor(k); step; step >>= 1) {
        // `<=` because a row equal to the sum belongs to the next child. With counts 1, 3, 1, 2,
        // row 4 skips the first two children (sum 4) and lands on the third with row 0.
        if (j + step <= k && fenwick_[base + j + step - 1] <= row) {
            j += step;
            row -= fenwick_[base + j - 1];
        }
    }
    return children_[begin_[node] + j];
}

node_id visible_tree::node_at_row(std::uint32_t row) const {
    if (row >= row_count()) return no_node;
    node_id node = root();
    for (;;) {
        const node_id child = child_holding(node, row);
        if (row == 0) return child;
        // What remains is below the child's `below_`, which keeps child_holding()'s precondition
        // on the next pass.
        --row;  // the child's own row
        node = child;
    }
}

std::uint32_t visible_tree::row_of(node_id node) const {
    std::uint32_t row = 0;
    // The + 1 is the parent's own row; the virtual root has none, so the last step leaves it out.
    for (node_id p; (p = parent_[node]) != root(); node = p) row += prefix(p, position_[node]) + 1;
    return row + prefix(root(), position_[node]);
}

bool visible_tree::is_visible(node_id node) const {
    for (node_id p = parent_[node]; p != root(); p = parent_[p])
        if (!expanded_[p]) return false;
    return true;
}

bool visible_tree::is_ancestor(node_id ancestor, node_id node) const {
    for (node_id p = parent_[node]; p != root(); p = parent_[p])
        if (p == ancestor) return true;
    return false;
}

std::uint32_t visible_tree::depth(node_id node) const { return depth_[node]; }

node_id visible_tree::next_sibling(node_id node) const {
    const node_id p = parent_[node];
    return position_[node] + 1 < child_count(p) ? children_[begin_[p] + position_[node] + 1] : no_node;
}

node_id visible_tree::previous_sibling(node_id node) const {
    return position_[node] > 0 ? children_[begin_[parent_[node]] + position_[node] - 1] : no_node;
}

node_id visible_tree::next_visible(node_id node) const {
    if (expanded_[node] && has_children(node)) return children_[begin_[node]];
    // Climbs to the nearest node, itself included, that has a following sibling.
    for (; node != root(); node = parent_[node]) {
        const node_id p = parent_[node];
        if (position_[node] + 1 < child_count(p)) return children_[begin_[p] + position_[node] + 1];
    }
    return no_node;
}

node_id visible_tree::previous_visible(node_id node) const {
    const node_id p = parent_[node];
    if (position_[node] == 0) return p == root() ? no_node : p;
    // The row above is the previous sibling's deepest last descendant, reached through expanded
    // nodes only.
    node = children_[begin_[p] + position_[node] - 1];
    while (expanded_[node] && has_children(node)) node = children_[begin_[node + 1] - 1];
    return node;
}

void visible_tree::propagate(node_id node, std::int64_t delta) {
    if (delta == 0) return;
    for (;;) {
        const node_id p = parent_[node];
        add(p, position_[node], delta);
        below_[p] = static_cast<std::uint32_t>(below_[p] + delta);
        // A collapsed parent records the change but still counts as one row, so nothing above it
        // changes.
        if (p == root() || !expanded_[p]) return;
        node = p;
    }
}

void visible_tree::set_expanded(node_id node, bool expanded) {
    if (is_expanded(node) == expanded) return;
    expanded_[node] = expanded;
    // The flag does not affect the node's own `below_`, so this is the exact number of rows gained
    // or lost.
    const std::int64_t rows = below_[node];
    propagate(node, expanded ? rows : -rows);
}

void visible_tree::reveal(node_id node) {
    // One walk up: each collapsed ancestor opens, and the growth of the rows
    // below it is carried on to the next one.
    std::int64_t delta = 0;
    for (node_id p; (p = parent_[node]) != root(); node = p) {
        if (delta) {
            add(p, position_[node], delta);
            below_[p] = static_cast<std::uint32_t>(below_[p] + delta);
        }
        if (!expanded_[p]) {
            expanded_[p] = 1;
            // Replaces delta: a collapsed ancestor showed none of its children, so its whole total
            // is new to the level above. If it had 3 rows and 2 were just added, 5 are carried on.
            // An open ancestor passes delta on unchanged.
            delta = below_[p];
        }
    }
    // The root has no entry in `expanded_`, so the top level is updated outside the loop.
    if (delta) {
        add(root(), position_[node], delta);
        below_[root()] = static_cast<std::uint32_t>(below_[root()] + delta);
    }
}

}  // namespace velkor

namespace velkor {

void visible_tree::expand_subtree(node_id node) {
    if (!has_children(node)) return;
    // Taken before any flag changes, so that the ancestors receive only the net growth.
    const std::int64_t before = rows_of(node);
    // The subtree in pre-order; taken backwards, every node comes after its
    // children, so its row count is made from theirs.
    std::vector<node_id> subtree;
    // An explicit stack, so a deep subtree does not use up the call stack.
    std::vector<node_id> stack{node};
    while (!stack.empty()) {
        const node_id n = stack.back();
        stack.pop_back();
        subtree.push_back(n);
        for (std::uint32_t slot = begin_[n]; slot < begin_[n + 1]; ++slot) stack.push_back(children_[slot]);
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        const node_id n = *it;
        if (!has_children(n)) continue;
        expanded_[n] = 1;
        std::uint32_t rows = 0;
        for (std::uint32_t slot = begin_[n]; slot < begin_[n + 1]; ++slot) rows += rows_of(children_[slot]);
        below_[n] = rows;
        build_fenwick(n);
    }
    propagate(node, std::int64_t(rows_of(node)) - before);
}

void visible_tree::collapse_all() {
    const node_id n = root();
    // Flags go first: build_fenwick() must see each child as a single row.
    std::fill(expanded_.begin(), expanded_.end(), std::uint8_t{0});
    for (node_id p = 0; p <= n; ++p) {
        below_[p] = child_count(p);
        build_fenwick(p);
    }
}

}  // namespace velkor
