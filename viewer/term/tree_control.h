// The tree-view control of the window without the screen: selection,
// scrolling and the keyboard and mouse behaviour of a tree view with
// buttons, lines and lines at the root. Every operation costs a walk along
// one parent chain or a screenful of rows, never a walk of all nodes.
#pragma once
#include <cstdint>

#include "viewer/memory_outline.h"
#include "viewer/term/keys.h"
#include "viewer/term/visible_tree.h"

namespace velkor::term {

class tree_control {
public:
    // Columns of a row at depth d: tree lines in 0 .. 2d-1, the button or
    // junction at 2d, a line at 2d+1, the picture at 2d+2, the text from 2d+4.
    static constexpr int button_column(std::uint32_t depth) { return int(2 * depth); }
    static constexpr int text_column(std::uint32_t depth) { return int(2 * depth + 4); }

    // A new document: nothing selected, the builder's first visible node on top.
    void reset(const memory_outline& outline);
    void set_size(int width, int height);

    const visible_tree& rows() const { return rows_; }
    node_id selected() const { return selected_; }
    node_id top() const { return top_; }
    std::uint32_t top_row() const { return top_ == no_node ? 0 : rows_.row_of(top_); }
    int height() const { return height_; }
    int horizontal_scroll() const { return hscroll_; }

    // Each returns true when the selection changed (the window then shows
    // the new node's text).
    bool select(node_id node);  // reveals the node and scrolls it into view
    bool focus_gained();        // selects the first visible node if none is
    bool handle_key(const key_event& event);
    // A click on a screen row of the tree (0 = the top row); a click on the
    // button glyph, or a double click, expands or collapses.
    bool click(int screen_row, int column, bool double_click);

    void scroll(int rows);  // the wheel: moves the view, not the selection
    void set_expanded(node_id node, bool expanded);

private:
    bool move_to(node_id node);
    void ensure_visible(node_id node);
    void clamp_top();

    visible_tree rows_;
    node_id selected_ = no_node;
    node_id top_ = no_node;
    int width_ = 80;
    int height_ = 1;
    int hscroll_ = 0;
};

}  // namespace velkor::term
