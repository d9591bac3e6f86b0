// The tree-view control of the terminal window without the screen: the
// rows, the selection and the keys of the viewer's tree (tree_navigation),
// measured across in terminal columns, with the view scrolled sideways to a
// deep selection.
#pragma once
#include <cstdint>

#include "viewer/memory_outline.h"
#include "viewer/term/keys.h"
#include "viewer/tree_navigation.h"

namespace velkor::term {

using velkor::no_node;
using velkor::node_id;
using velkor::visible_tree;

class tree_control {
public:
    // Columns of a row at depth d: tree lines in 0 .. 2d-1, the button or
    // junction at 2d, a line at 2d+1, the picture at 2d+2, the text from 2d+4.
    static constexpr int button_column(std::uint32_t depth) { return int(2 * depth); }
    static constexpr int text_column(std::uint32_t depth) { return int(2 * depth + 4); }

    // A new document: nothing selected, the builder's first visible node on top.
    void reset(const memory_outline& outline);
    void set_size(int width, int height);

    const visible_tree& rows() const { return tree_.rows(); }
    node_id selected() const { return tree_.selected(); }
    node_id top() const { return tree_.top(); }
    std::uint32_t top_row() const { return tree_.top_row(); }
    int height() const { return tree_.height(); }
    int horizontal_scroll() const { return hscroll_; }

    // Each returns true when the selection changed (the window then shows
    // the new node's text).
    bool select(node_id node);  // reveals the node and scrolls it into view
    bool focus_gained();        // selects the first visible node if none is
    // Arrows, Home, End, the page keys, Backspace (to the parent), '+' and
    // '-' (as Right and Left), '*' (expand the whole subtree) and '/'
    // (collapse everything back to the top level).
    bool handle_key(const key_event& event);
    // A click on a screen row of the tree (0 = the top row); a click on the
    // button glyph, or a double click, expands or collapses.
    bool click(int screen_row, int column, bool double_click);

    void scroll(int rows);  // the wheel: moves the view, not the selection
    void set_expanded(node_id node, bool expanded) { tree_.set_expanded(node, expanded); }

private:
    // Keeps the picture and the start of the selected node's text on
    // screen, as a tree view scrolls sideways to a deep item.
    bool follow(bool changed);

    tree_navigation tree_;
    int width_ = 80;
    int hscroll_ = 0;
};

}  // namespace velkor::term
