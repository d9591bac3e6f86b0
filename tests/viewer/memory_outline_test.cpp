/*
 * Checks memory_outline, the store that keeps an outline's nodes: that sibling links stay right
 * when insertions jump between parents, that texts of very different lengths come back unchanged,
 * and that clearing empties it. Nodes are reached by the handle an insertion returned or by their
 * position in insertion order, and handle_of and index_of convert between the two.
 */
#include "viewer/memory_outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkor {
namespace {

// The children of a node (or of the top level) by their texts, through the
// links the search walks.
std::vector<std::string> children(const memory_outline& outline, NodeHandle parent) {
    std::vector<std::string> texts;
    // A null parent selects the top level, and the null handle after the last sibling ends the
    // loop.
    for (NodeHandle n = parent ? outline.first_child(parent) : outline.first_top(); n; n = outline.next_sibling(n))
        texts.emplace_back(outline.text(static_cast<std::size_t>(outline.index_of(n))));
    return texts;
}

TEST(MemoryOutline, InsertionsInAnyOrderKeepTheirParentsOrder) {
    memory_outline outline;
    const NodeHandle a = outline.insert_node(NodeHandle(), "a", 0, 0, true);
    const NodeHandle b = outline.insert_node(NodeHandle(), "b", 0, 0, true);
    // Under a parent that insertions in document order have left behind.
    const NodeHandle a1 = outline.insert_node(a, "a1", 1, 1, false);
    outline.insert_node(b, "b1", 1, 1, false);
    outline.insert_node(a, "a2", 1, 1, false);
    outline.insert_node(a1, "a1x", 1, 1, false);
    outline.insert_node(b, "b2", 1, 1, false);
    outline.insert_node(a, "a3", 1, 1, false);
    EXPECT_EQ(children(outline, NodeHandle()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(children(outline, a), (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_EQ(children(outline, b), (std::vector<std::string>{"b1", "b2"}));
    EXPECT_EQ(children(outline, a1), (std::vector<std::string>{"a1x"}));
    EXPECT_EQ(outline.parent_of(a1), a);
    // Position 5 is a1x, the sixth insertion after a, b, a1, b1 and a2; it lies under a1, which
    // lies under a, hence depth 2.
    EXPECT_EQ(outline.at(5).depth, 2u);
    // A handle of no node is refused.
    EXPECT_TRUE(outline.insert_node(NodeHandle(99), "x", 0, 0, false).is_null());
}

TEST(MemoryOutline, TextsOfAnyLength) {
    memory_outline outline;
    const std::vector<std::string> texts = {"", "x", std::string(300, 'a'), std::string(300000, 'b'),
                                            std::string(2000000, 'c'), "after"};
    // The second round starts with the first one's texts in place, so the reads below also show
    // that later insertions leave earlier texts intact.
    for (int round = 0; round < 2; ++round) {
        for (const std::string& t : texts) outline.insert_node(NodeHandle(), t.c_str(), 0, 0, false);
        // Enough small ones to fill several blocks.
        for (int k = 0; k < 100000; ++k) outline.insert_node(NodeHandle(), std::to_string(k).c_str(), 0, 0, false);
    }
    for (std::size_t round = 0; round < 2; ++round) {
        // Each round adds 6 texts and 100000 numbers, so the second round begins at position
        // 100006.
        const std::size_t base = round * (texts.size() + 100000);
        for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(outline.text(base + i), texts[i]) << i;
        for (int k = 0; k < 100000; k += 997) EXPECT_EQ(outline.text(base + texts.size() + k), std::to_string(k));
    }
    char buffer[8];
    // Node 2 holds 300 letters; a buffer of 8 takes seven and the terminator.
    EXPECT_STREQ(outline.node_text(memory_outline::handle_of(2), buffer, sizeof buffer), "aaaaaaa");
    outline.clear_all();
    EXPECT_EQ(outline.size(), 0u);
    EXPECT_TRUE(outline.first_top().is_null());
}

}  // namespace
}  // namespace velkor
