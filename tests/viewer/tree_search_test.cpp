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

// r
//   a          index 1
//     a1 : k   2
//   b : k      3
//   c          4
//     c1 : k   5
// s : z        6
class FindNextAndPrevious : public ::testing::Test {
protected:
    void SetUp() override {
        const NodeHandle r = outline.insert_node(NodeHandle(), "<r>", 0, 0, true);
        const NodeHandle a = outline.insert_node(r, "<a>", 0, 0, true);
        outline.insert_node(a, "<a1> : k", 1, 1, false);
        outline.insert_node(r, "<b> : k", 1, 1, false);
        const NodeHandle c = outline.insert_node(r, "<c>", 0, 0, true);
        outline.insert_node(c, "<c1> : k", 1, 1, false);
        outline.insert_node(NodeHandle(), "<s> : z", 1, 1, false);
    }
    static NodeHandle at(int index) { return index < 0 ? NodeHandle() : memory_outline::handle_of(index); }

    memory_outline outline;
};

TEST_F(FindNextAndPrevious, WalkDocumentOrderAndGoRoundOnce) {
    // Document order goes into children, on to siblings, and up to the
    // parent's following siblings.
    const int order[] = {0, 1, 2, 3, 4, 5, 6, -1};
    for (int i = 0; order[i] >= 0; ++i) EXPECT_EQ(node_after(outline, at(order[i])), at(order[i + 1])) << i;

    struct find_case {
        bool forward;
        int from;  // -1: nothing selected
        const char* pattern;
        int found;
    };
    const find_case cases[] = {
        {true, -1, "K", 2},     // the whole outline from its first node
        {true, -1, "", 0},      // ... that node first
        {true, 2, "K", 3},      // from a last child up to its parent's sibling
        {true, 3, "K", 5},      // into the children
        {true, 5, "K", 2},      // round the end
        {true, 0, "<R>", 0},    // round to the start node itself
        {true, 1, "", 2},       // an empty pattern: the next node
        {true, 6, "", 0},
        {true, 3, "NONE", -1},
        {false, -1, "K", 5},    // the last match of the outline
        {false, 5, "K", 3},
        {false, 3, "K", 2},
        {false, 2, "K", 5},     // round the beginning
        {false, 6, "<S>", 6},   // round to the start node itself
        {false, 0, "", 6},
        {false, 4, "NONE", -1},
    };
    for (const find_case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.forward ? "next" : "previous") << " from " << c.from << " " << c.pattern);
        const NodeHandle found = c.forward ? find_next(outline, at(c.from), c.pattern)
                                           : find_previous(outline, at(c.from), c.pattern);
        EXPECT_EQ(found, at(c.found));
    }
    // A handle of no node searches the whole outline and ends.
    EXPECT_EQ(find_next(outline, NodeHandle(99), "K"), at(2));
    EXPECT_EQ(find_previous(outline, NodeHandle(99), "K"), at(5));
    EXPECT_TRUE(find_next(memory_outline(), NodeHandle(), "").is_null());
    EXPECT_TRUE(find_previous(memory_outline(), NodeHandle(), "").is_null());
}

TEST(TreeSearch, DeepOutlines) {
    memory_outline outline;
    NodeHandle parent;
    for (int k = 0; k < 100000; ++k) parent = outline.insert_node(parent, "<e>", 0, 0, true);
    outline.insert_node(parent, "<target>", 1, 1, false);
    EXPECT_EQ(search(outline, outline.first_top(), "TARGET"), memory_outline::handle_of(100000));
    EXPECT_TRUE(search(outline, outline.first_top(), "NONE").is_null());
    // From the deepest node round to the top and down again.
    const NodeHandle target = memory_outline::handle_of(100000);
    EXPECT_EQ(find_next(outline, target, "<E>"), outline.first_top());
    EXPECT_EQ(find_previous(outline, outline.first_top(), "TARGET"), target);
    EXPECT_EQ(find_next(outline, outline.first_top(), "TARGET"), target);
}

}  // namespace
}  // namespace velkor
