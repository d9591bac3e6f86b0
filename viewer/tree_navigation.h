// What a tree-view control does with its rows, apart from any screen: the
// selection, the top row of the view, expanding and collapsing, and the keys
// and clicks of a tree view with buttons. Both windows draw from it, each in
// its own measure across (columns of a terminal, pixels of a dialog); this
// counts rows only. Every operation costs a walk along one parent chain or a
// screenful of rows, except those that say otherwise.
#pragma once
#include <cstdint>

#include "viewer/memory_outline.h"
#include "viewer/visible_tree.h"

namespace velkor {

// What a key asks of the tree.
enum class tree_move {
    up, down, home, end, page_up, page_down,
    right,           // expand; when expanded, to the first child
    left,            // collapse; when collapsed, to the parent
    parent,
    expand, collapse,
    expand_subtree,  // the selected node and everything below it
    collapse_all,    // back to the top level
};

// Where on its row a click fell.
enum class row_part {
    lines,   // the tree lines of the ancestors, left of the node's button
    button,  // the button (or junction) of the node
    item,    // its picture or its text
    beside,  // right of the text
};

class tree_navigation {
public:
    // A new document: nothing selected, the builder's first visible node on top.
    void reset(const memory_outline& outline);
    // The rows the view shows at once (at least one).
    void set_height(int rows);

    const visible_tree& rows() const { return rows_; }
    node_id selected() const { return selected_; }
    node_id top() const { return top_; }
    std::uint32_t top_row() const { return top_ == no_node ? 0 : rows_.row_of(top_); }
    int height() const { return height_; }
    // The node on a row of the view (0 = the top row); no_node below the rows.
    node_id node_on(int view_row) const;

    // Each of these returns true when the selection changed (the window then
    // shows the new node's text).
    bool select(node_id node);  // reveals the node and scrolls it into view
    bool clear_selection();
    bool focus_gained();        // selects the first visible node if none is
    bool move(tree_move what);  // expand_subtree O(subtree), collapse_all O(nodes)
    // A click on the button opens or closes without selecting; on the item
    // it selects, and a double click also opens or closes.
    bool click(int view_row, row_part part, bool double_click);

    void scroll(int rows);           // the wheel: moves the view, not the selection
    void set_top(node_id node);      // a visible node becomes the top row, as far as the rows allow
    void set_expanded(node_id node, bool expanded);
    void ensure_visible(node_id node);  // reveals and scrolls

private:
    bool move_to(node_id node);
    void scroll_to(node_id node);
    void clamp_top();
    // After expanding or collapsing: the selection and the top stay visible.
    void keep_visible(node_id collapsed);

    visible_tree rows_;
    node_id selected_ = no_node;
    node_id top_ = no_node;
    int height_ = 1;
};

}  // namespace velkor
