#include "viewer/first_screen_sink.h"

#include <gtest/gtest.h>

#include <vector>

#include "viewer/memory_outline.h"

namespace velkor {
namespace {

using detail::first_screen_sink;

TEST(FirstScreenSink, ShowsAtDoublingCountsUntilTheScreenIsFull) {
    memory_outline outline;
    std::vector<std::size_t> shown_at;  // the outline's size at each look
    std::size_t full_at = 1000;
    first_screen_sink sink(outline, [&] {
        shown_at.push_back(outline.size());
        return outline.size() >= full_at;
    });
    const auto build = [&](int nodes) {
        sink.clear_all();
        const NodeHandle root = sink.insert_node(NodeHandle(), "<r>", 0, 0, true);
        for (int i = 1; i < nodes; ++i) sink.insert_node(root, "<a> : x", 1, 1, false);
        sink.expand_node(root);
        sink.make_first_visible(root);
    };
    build(5000);
    EXPECT_EQ(shown_at, (std::vector<std::size_t>{256, 512, 1024}));
    EXPECT_EQ(outline.size(), 5000u);  // every call went on
    EXPECT_TRUE(outline.at(0).expanded);
    EXPECT_EQ(outline.first_visible(), outline.first_top());

    // A new document looks again from the start; a small one is never shown
    // before its build ends.
    shown_at.clear();
    full_at = 0;
    build(300);
    EXPECT_EQ(shown_at, (std::vector<std::size_t>{256}));
    shown_at.clear();
    build(100);
    EXPECT_TRUE(shown_at.empty());
    // Before any clear_all (no document being built) nothing is shown.
    first_screen_sink idle(outline, [&] {
        shown_at.push_back(0);
        return false;
    });
    for (int i = 0; i < 600; ++i) idle.insert_node(NodeHandle(), "<a/>", 1, 1, false);
    EXPECT_TRUE(shown_at.empty());
}

}  // namespace
}  // namespace velkor
