// The visible rows against a plain pre-order walk, over random outlines and
// random expanding, collapsing and revealing, of one node or of many.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "viewer/memory_outline.h"
#include "viewer/visible_tree.h"

namespace velkor {
namespace {

// The rows as a tree view shows them, walked the slow way.
std::vector<node_id> walk(const memory_outline& outline, const visible_tree& rows) {
    std::vector<node_id> out;
    // Nodes still to be visited, the next one on top. The order must therefore be turned round at
    // each push, here for the top level and below for the children.
    std::vector<NodeHandle> stack;
    for (NodeHandle n = outline.first_top(); n; n = outline.next_sibling(n)) stack.push_back(n);
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        const NodeHandle n = stack.back();
        stack.pop_back();
        const auto id = node_id(outline.index_of(n));
        out.push_back(id);
        // A collapsed node is a row itself, but nothing under it is, even where a descendant is
        // marked as expanded.
        if (!rows.is_expanded(id)) continue;
        std::vector<NodeHandle> kids;
        for (NodeHandle c = outline.first_child(n); c; c = outline.next_sibling(c)) kids.push_back(c);
        // Pushed last to first: for children a, b the stack gets b, then a, so a and all its rows
        // come out before b.
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    return out;
}

// Checks the mapping from rows to nodes and back, and the steps to both neighbours. A failed
// ASSERT leaves just this helper, so a caller that goes on must look at HasFatalFailure.
void expect_rows(const memory_outline& outline, const visible_tree& rows) {
    const std::vector<node_id> expected = walk(outline, rows);
    // The sizes come first, as the loop takes its rows from the expected list and would miss
    // surplus ones.
    ASSERT_EQ(rows.row_count(), expected.size());
    for (std::uint32_t r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(rows.node_at_row(r), expected[r]) << "row " << r;
        ASSERT_EQ(rows.row_of(expected[r]), r);
        ASSERT_TRUE(rows.is_visible(expected[r]));
        ASSERT_EQ(rows.next_visible(expected[r]), r + 1 < expected.size() ? expected[r + 1] : no_node);
        ASSERT_EQ(rows.previous_visible(expected[r]), r > 0 ? expected[r - 1] : no_node);
    }
    EXPECT_EQ(rows.node_at_row(rows.row_count()), no_node);
}

memory_outline random_outline(std::mt19937& random, int count) {
    memory_outline outline;
    std::vector<NodeHandle> nodes;
    for (int i = 0; i < count; ++i) {
        // Deep chains, bushy parents and many top-level nodes all occur.
        NodeHandle parent;
        // Of ten picks, 0 to 3 hang the node under the newest one, 4 to 8 under a random one, and
        // 9 leaves the parent null for a top-level node. The first node is top-level whatever is
        // picked.
        const int pick = int(random() % 10);
        if (!nodes.empty() && pick < 4) parent = nodes.back();
        else if (!nodes.empty() && pick < 9) parent = nodes[random() % nodes.size()];
        nodes.push_back(outline.insert_node(parent, std::to_string(i).c_str(), 0, 0, true));
        // May hit a node that has no children yet, or never gets any.
        if (random() % 3 == 0) outline.expand_node(nodes[random() % nodes.size()]);
    }
    return outline;
}

TEST(VisibleTree, RowsFollowEveryChangeOfExpansion) {
    // A fixed seed, so that a failure comes back in the same round and step.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        // At least one node, which the remainder by outline.size() below relies on. The outline is
        // const: from here on expansion changes in rows alone.
        const memory_outline outline = random_outline(random, 1 + int(random() % 300));
        visible_tree rows;
        rows.reset(outline);
        expect_rows(outline, rows);
        for (int step = 0; step < 60; ++step) {
            const node_id node = node_id(random() % outline.size());
            switch (random() % 10) {
            case 0: case 1: case 2: rows.set_expanded(node, true); break;
            case 3: case 4: case 5: rows.set_expanded(node, false); break;
            case 6: case 7:
                rows.reveal(node);
                ASSERT_TRUE(rows.is_visible(node));
                break;
            case 8:
                rows.expand_subtree(node);
                for (node_id n = 0; n < outline.size(); ++n) {
                    const bool below = n == node || rows.is_ancestor(node, n);
                    // Reads as: a node in the subtree that has children must be expanded. Nodes
                    // outside it and leaves pass.
                    ASSERT_TRUE(!below || !rows.has_children(n) || rows.is_expanded(n)) << n;
                }
                break;
            case 9:
                if (random() % 4) break;  // now and then: it leaves little to change
                rows.collapse_all();
                for (node_id n = 0; n < outline.size(); ++n) ASSERT_FALSE(rows.is_expanded(n));
                break;
            }
            expect_rows(outline, rows);
            // Stops at the first mismatch instead of repeating it for all later steps.
            if (HasFatalFailure()) return;
        }
    }
}

TEST(VisibleTree, TakesTheBuildersExpansionAndFlatOutlines) {
    memory_outline outline;
    const NodeHandle prolog = outline.insert_node({}, "<?xml?>", 0, 0, true);
    outline.expand_node(prolog);  // no children: changes no row
    const NodeHandle root = outline.insert_node({}, "<r>", 0, 0, true);
    // Ids follow insertion: the prolog is 0, the root 1 and these children 2 to 5001.
    for (int i = 0; i < 5000; ++i) outline.insert_node(root, "<a> : x", 1, 1, false);
    visible_tree rows;
    rows.reset(outline);
    EXPECT_EQ(rows.row_count(), 2u);
    EXPECT_FALSE(rows.has_children(0));
    rows.reveal(4000);
    // Revealing one child opens the root and so shows all its siblings: 2 + 5000 rows. With
    // everything in insertion order, row and id are now equal.
    EXPECT_EQ(rows.row_count(), 5002u);
    EXPECT_EQ(rows.row_of(4000), 4000u);
    EXPECT_EQ(rows.node_at_row(4999), 4999u);
    EXPECT_TRUE(rows.is_last_sibling(5001));
    EXPECT_EQ(rows.depth(5001), 1u);
    EXPECT_EQ(rows.next_sibling(2), 3u);
    EXPECT_EQ(rows.previous_sibling(3), 2u);
    // Id 1 comes just before, but it is the parent, not a sibling.
    EXPECT_EQ(rows.previous_sibling(2), no_node);
    EXPECT_EQ(rows.next_sibling(5001), no_node);
    EXPECT_EQ(rows.next_sibling(0), 1u);

    outline.clear_all();
    // The same object is used again: no row of the old outline may survive the reset.
    rows.reset(outline);
    EXPECT_EQ(rows.row_count(), 0u);
    EXPECT_EQ(rows.node_at_row(0), no_node);
}

}  // namespace
}  // namespace velkor
