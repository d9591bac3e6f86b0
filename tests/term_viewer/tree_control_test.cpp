// The tree control's keyboard, mouse and scrolling behaviour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/memory_outline.h"
#include "viewer/term/tree_control.h"

namespace velkor::term {
namespace {

//  <?xml?>
//  <r>          expanded
//    <a>        expanded
//      <a1> : 1
//      <a2> : 2
//    <b>        collapsed
//      <b1> : 3
//    <c> : 4
class TreeControl : public ::testing::Test {
protected:
    void SetUp() override {
        outline.insert_node({}, "<?xml?>", 0, 0, true);
        const NodeHandle r = outline.insert_node({}, "<r>", 0, 0, true);
        const NodeHandle a = outline.insert_node(r, "<a>", 0, 0, true);
        outline.insert_node(a, "<a1> : 1", 1, 1, false);
        outline.insert_node(a, "<a2> : 2", 1, 1, false);
        const NodeHandle b = outline.insert_node(r, "<b>", 0, 0, true);
        outline.insert_node(b, "<b1> : 3", 1, 1, false);
        outline.insert_node(r, "<c> : 4", 1, 1, false);
        outline.expand_node(r);
        outline.expand_node(a);
        outline.make_first_visible(memory_outline::handle_of(0));
        tree.reset(outline);
        tree.set_size(40, 4);
    }
    std::string selected() const {
        return tree.selected() == no_node ? "" : std::string(outline.text(tree.selected()));
    }
    std::string top() const { return std::string(outline.text(tree.top())); }
    node_id find(const std::string& text) const {
        for (std::size_t i = 0; i < outline.size(); ++i)
            if (outline.text(i) == text) return node_id(i);
        return no_node;
    }

    memory_outline outline;
    tree_control tree;
};

TEST_F(TreeControl, KeysMoveExpandAndCollapseAsATreeView) {
    struct step {
        key_event key;
        const char* selected;
        const char* top;
    };
    const std::vector<step> steps = {
        {{key::down}, "<?xml?>", "<?xml?>"},  // the first key only selects
        {{key::down}, "<r>", "<?xml?>"},
        {{key::right}, "<a>", "<?xml?>"},       // expanded: to the first child
        {{key::left}, "<a>", "<?xml?>"},        // collapses
        {{key::down}, "<b>", "<?xml?>"},
        {char_key('+'), "<b>", "<?xml?>"},      // expands
        {char_key('+'), "<b1> : 3", "<r>"},     // to the first child, scrolled into view
        {{key::right}, "<b1> : 3", "<r>"},      // a leaf: nothing
        {{key::left}, "<b>", "<r>"},            // a leaf goes to its parent
        {char_key('-'), "<b>", "<r>"},          // collapses; the view stays full
        {{key::end}, "<c> : 4", "<r>"},
        {{key::home}, "<?xml?>", "<?xml?>"},
        {{key::left}, "<?xml?>", "<?xml?>"},    // top level, no children: nowhere to go
        {{key::page_down}, "<b>", "<?xml?>"},   // three rows on: height - 1
        {{key::page_down}, "<c> : 4", "<r>"},   // and clamped at the end
        {{key::page_up}, "<r>", "<r>"},
        {{key::up}, "<?xml?>", "<?xml?>"},
        {{key::up}, "<?xml?>", "<?xml?>"},
        {{key::backspace}, "<?xml?>", "<?xml?>"},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        tree.handle_key(steps[i].key);
        EXPECT_EQ(selected(), steps[i].selected) << "step " << i;
        EXPECT_EQ(top(), steps[i].top) << "step " << i;
    }
}

TEST_F(TreeControl, StarOpensTheWholeSubtreeAndSlashClosesEverything) {
    EXPECT_TRUE(tree.select(find("<b1> : 3")));  // <b> opens to show it
    tree.set_expanded(find("<b>"), false);
    EXPECT_EQ(selected(), "<b>");
    tree.set_expanded(find("<a>"), false);
    EXPECT_EQ(tree.rows().row_count(), 5u);
    tree.handle_key({key::home});
    tree.handle_key({key::down});
    EXPECT_EQ(selected(), "<r>");
    tree.handle_key(char_key('*'));
    EXPECT_EQ(tree.rows().row_count(), 8u);
    EXPECT_TRUE(tree.rows().is_expanded(find("<b>")));

    tree.handle_key({key::end});
    tree.handle_key({key::up});
    EXPECT_EQ(selected(), "<b1> : 3");
    EXPECT_TRUE(tree.handle_key(char_key('/')));  // the selection goes up to its top-level node
    EXPECT_EQ(selected(), "<r>");
    EXPECT_EQ(tree.rows().row_count(), 2u);
    EXPECT_EQ(top(), "<?xml?>");
    for (const char* folder : {"<r>", "<a>", "<b>"}) EXPECT_FALSE(tree.rows().is_expanded(find(folder))) << folder;
    EXPECT_FALSE(tree.handle_key(char_key('/')));  // nothing left to close
    EXPECT_EQ(tree.rows().row_count(), 2u);
}

TEST_F(TreeControl, CollapsingAnAncestorMovesTheSelectionToIt) {
    EXPECT_TRUE(tree.select(find("<a2> : 2")));
    tree.set_expanded(find("<r>"), false);
    EXPECT_EQ(selected(), "<r>");
    EXPECT_EQ(tree.rows().row_count(), 2u);
}

TEST_F(TreeControl, SelectRevealsAndScrollsTheNodeIntoView) {
    EXPECT_TRUE(tree.select(find("<b1> : 3")));
    EXPECT_TRUE(tree.rows().is_expanded(find("<b>")));
    // The node (row 6 of 8) becomes the bottom row.
    EXPECT_EQ(tree.rows().row_of(tree.selected()), 6u);
    EXPECT_EQ(tree.top_row(), 3u);
    EXPECT_FALSE(tree.select(find("<b1> : 3")));  // already selected: no change
    EXPECT_TRUE(tree.select(find("<?xml?>")));
    EXPECT_EQ(tree.top_row(), 0u);
}

TEST_F(TreeControl, MouseSelectsAndItsButtonExpandsWithoutSelecting) {
    // Row 2 is <a> at depth 1: its button is at column 2.
    EXPECT_FALSE(tree.click(2, tree_control::button_column(1), false));
    EXPECT_FALSE(tree.rows().is_expanded(find("<a>")));
    EXPECT_EQ(tree.selected(), no_node);
    EXPECT_TRUE(tree.click(2, 10, false));
    EXPECT_EQ(selected(), "<a>");
    tree.click(2, 10, true);  // a double click expands
    EXPECT_TRUE(tree.rows().is_expanded(find("<a>")));
    EXPECT_FALSE(tree.click(2, 0, false));  // on the parent's line: nothing
    EXPECT_FALSE(tree.click(9, 10, false)); // below the rows
    EXPECT_EQ(selected(), "<a>");
}

TEST_F(TreeControl, WheelScrollsWithinTheRows) {
    tree.scroll(5);
    EXPECT_EQ(tree.top_row(), 3u);  // 7 rows, 4 shown
    tree.scroll(-10);
    EXPECT_EQ(tree.top_row(), 0u);
    tree.set_size(40, 20);
    tree.scroll(3);
    EXPECT_EQ(tree.top_row(), 0u);  // everything fits
}

TEST(TreeControlEmpty, AnEmptyOutlineTakesKeysAndClicks) {
    memory_outline outline;
    tree_control tree;
    tree.reset(outline);
    tree.set_size(10, 3);
    for (key k : {key::down, key::up, key::end, key::home, key::page_down, key::left, key::right})
        EXPECT_FALSE(tree.handle_key({k}));
    EXPECT_FALSE(tree.click(0, 5, true));
    EXPECT_FALSE(tree.focus_gained());
    tree.scroll(3);
    EXPECT_EQ(tree.top(), no_node);
}

}  // namespace
}  // namespace velkor::term
