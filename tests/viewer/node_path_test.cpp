/*
 * Checks how an element's name is cut out of its node line, and how the names from the top level
 * down to a node join into a path. The paths are asked of a small outline built from text.
 */
#include "viewer/node_path.h"

#include <gtest/gtest.h>

#include "platform/w1250.h"
#include "viewer/memory_outline.h"
#include "viewer/outline_builder.h"

namespace velkor {
namespace {

TEST(NodePath, NamesFromTheRootDown) {
    const struct {
        const char* text;
        const char* name;
    } names[] = {
        {"<számla id=\"1\">"_w1250, "számla"_w1250},
        {"<vevő> : Kis Pál"_w1250, "vevő"_w1250},
        {"<br/>", "br"},
        {"<br />", "br"},
        {"<a\tb=\"1\">", "a"},
        {"<?xml version=\"1.0\"?>", "?xml"},
        {"<!-- megjegyzés -->"_w1250, "!--"},
        {"<!DOCTYPE r>", "!DOCTYPE"},
        {"<a/b>", "a/b"},
        {"<", ""},
        {"", ""},
    };
    for (const auto& n : names) EXPECT_EQ(element_name(n.text), n.name) << n.text;

    memory_outline outline;
    build_outline(outline, "<?xml version=\"1.0\"?><számlák><számla><vevő>Kis Pál</vevő></számla></számlák>"_w1250,
                  loader_depth_limit);
    // The declaration is node 0; nodes 1 to 3 are the elements, each inside the one before.
    ASSERT_EQ(outline.size(), 4u);
    EXPECT_EQ(element_path(outline, memory_outline::handle_of(3)), "/számlák/számla/vevő"_w1250);
    EXPECT_EQ(element_path(outline, memory_outline::handle_of(1)), "/számlák"_w1250);
    // The declaration stands beside the root, not above it, so it has a path of its own and
    // appears in no element's path.
    EXPECT_EQ(element_path(outline, memory_outline::handle_of(0)), "/?xml");
    EXPECT_EQ(element_path(outline, NodeHandle()), "");
}

}  // namespace
}  // namespace velkor
