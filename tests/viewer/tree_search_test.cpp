#include "viewer/tree_search.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "platform/w1250.h"
#include "viewer/memory_outline.h"
#include "viewer/outline_builder.h"

namespace velkor {
namespace {

// The caller's part of a search: the pattern upper-cased as the viewer does.
NodeHandle search(const memory_outline& outline, NodeHandle start, std::string pattern) {
    platform::ansi_upper(pattern.data());
    return search_nodes(outline, start, pattern.c_str());
}

TEST(TreeSearch, WalksInPreOrderFromTheStart) {
    memory_outline outline;
    const NodeHandle prolog = build_outline(outline, "<?xml version=\"1.0\"?><r><a>x</a><b>y</b></r>", loader_depth_limit);
    ASSERT_EQ(outline.size(), 4u);
    const NodeHandle root = memory_outline::handle_of(1);
    const NodeHandle b = memory_outline::handle_of(3);

    EXPECT_EQ(search(outline, prolog, "b"), b);
    // From there the walk has no following siblings: nothing, and the next
    // start is null, so every later search finds nothing.
    EXPECT_TRUE(search(outline, b, "a").is_null());
    EXPECT_TRUE(search(outline, NodeHandle(), "a").is_null());
    // A folder comes before its children.
    EXPECT_EQ(search(outline, prolog, "R>"), root);
    // The start itself is tested first: the same search finds the same node.
    EXPECT_EQ(search(outline, b, "<B>"), b);
    EXPECT_EQ(search(outline, prolog, ""), prolog);
    // Case does not matter, also for accented letters.
    build_outline(outline, "<?xml?><r><v>\xF5r\xFBs</v></r>", loader_depth_limit);  // "őrűs"
    EXPECT_EQ(search(outline, outline.first_top(), "\xD5R\xDBS"), memory_outline::handle_of(2));
    EXPECT_EQ(search(outline, outline.first_top(), "\xF5r\xFBs"), memory_outline::handle_of(2));
}

TEST(TreeSearch, ComparesTheFirst249Characters) {
    memory_outline outline;
    const std::string text = std::string(245, 'x') + "abcdef";  // 251 characters
    outline.insert_node(NodeHandle(), text.c_str(), 1, 1, false);
    EXPECT_EQ(search(outline, outline.first_top(), "XABCD"), outline.first_top());
    EXPECT_TRUE(search(outline, outline.first_top(), "XABCDE").is_null());

    char buffer[8];
    EXPECT_STREQ(node_text(outline, outline.first_top(), buffer, 4), "xxx");
    EXPECT_STREQ(node_text(outline, NodeHandle(), buffer, 8), "");
}

TEST(TreeSearch, DeepOutlines) {
    memory_outline outline;
    NodeHandle parent;
    for (int k = 0; k < 100000; ++k) parent = outline.insert_node(parent, "<e>", 0, 0, true);
    outline.insert_node(parent, "<target>", 1, 1, false);
    EXPECT_EQ(search(outline, outline.first_top(), "TARGET"), memory_outline::handle_of(100000));
    EXPECT_TRUE(search(outline, outline.first_top(), "NONE").is_null());
}

}  // namespace
}  // namespace velkor
