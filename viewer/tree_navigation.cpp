/*
 * Keeps the selection and the top of the view as nodes, not row numbers, so that rows opened or
 * closed above them do not shift them. Keys and item clicks select through move_to(), which also
 * scrolls the node into view. After the rows or the top change, clamp_top() puts the top back on a
 * visible node with no needless blank rows below the last one. The wheel moves the top alone and
 * may leave the selection out of view.
 */
#include "viewer/tree_navigation.h"

#include <algorithm>

namespace velkor {

void tree_navigation::reset(const memory_outline& outline) {
    rows_.reset(outline);
    selected_ = no_node;
    const std::int64_t first = outline.index_of(outline.first_visible());
    top_ = first >= 0 && rows_.is_visible(node_id(first)) ? node_id(first) : rows_.node_at_row(0);
    clamp_top();
}

void tree_navigation::set_height(int rows) {
    rows = std::max(rows, 1);
    if (rows == height_) return;
    height_ = rows;
    clamp_top();
    // A lower view may have cut off the selected row at the bottom.
    if (selected_ != no_node) scroll_to(selected_);
}

node_id tree_navigation::node_on(int view_row) const {
    // top_row() gives 0 when there is no top, so that case is tested apart; a negative row would
    // wrap in the unsigned sum.
    if (top_ == no_node || view_row < 0) return no_node;
    return rows_.node_at_row(top_row() + std::uint32_t(view_row));
}

void tree_navigation::clamp_top() {
    const std::uint32_t count = rows_.row_count();
    if (count == 0) {
        top_ = no_node;
        return;
    }
    if (top_ == no_node || !rows_.is_visible(top_)) top_ = rows_.node_at_row(0);
    // 100 rows in a view of 20 give a last top of 80. With 5 rows the unsigned difference would
    // wrap, hence the 0.
    const std::uint32_t last_top = count > std::uint32_t(height_) ? count - height_ : 0;
    if (rows_.row_of(top_) > last_top) top_ = rows_.node_at_row(last_top);
}

// The node must be visible already, since its row is asked for; callers reveal it first. With top
// 10 and height 20, row 35 makes row 16 the top, so that 35 is the bottom line; a row already in
// view moves nothing.
void tree_navigation::scroll_to(node_id node) {
    const std::uint32_t row = rows_.row_of(node);
    const std::uint32_t top = top_row();
    if (top_ == no_node || row < top)
        top_ = node;
    else if (row >= top + std::uint32_t(height_))
        top_ = rows_.node_at_row(row - height_ + 1);
    clamp_top();
}

void tree_navigation::ensure_visible(node_id node) {
    if (node >= rows_.node_count()) return;
    rows_.reveal(node);
    scroll_to(node);
}

bool tree_navigation::select(node_id node) {
    if (node >= rows_.node_count()) return false;
    rows_.reveal(node);
    return move_to(node);
}

bool tree_navigation::clear_selection() {
    const bool changed = selected_ != no_node;
    selected_ = no_node;
    return changed;
}

bool tree_navigation::move_to(node_id node) {
    // A step that leads nowhere arrives as no_node, such as the parent of a top-level node, and
    // leaves selection and view alone.
    if (node == no_node) return false;
    const bool changed = node != selected_;
    selected_ = node;
    scroll_to(node);
    return changed;
}

bool tree_navigation::focus_gained() {
    if (selected_ != no_node || top_ == no_node) return false;
    return move_to(top_);
}

void tree_navigation::keep_visible(node_id collapsed) {
    // A collapse hides what was inside: the selection moves to the node, as
    // the top of the view does when it was hidden.
    if (selected_ != no_node && rows_.is_ancestor(collapsed, selected_)) selected_ = collapsed;
    if (top_ != no_node && rows_.is_ancestor(collapsed, top_)) top_ = collapsed;
    // Fewer rows may leave the top too far down: with height 20 and top 30, going from 50 rows to
    // 35 moves the top to 15.
    clamp_top();
}

void tree_navigation::set_expanded(node_id node, bool expanded) {
    if (!rows_.has_children(node)) return;
    rows_.set_expanded(node, expanded);
    if (expanded)
        clamp_top();
    else
        keep_visible(node);
}

void tree_navigation::set_top(node_id node) {
    if (node >= rows_.node_count() || !rows_.is_visible(node)) return;
    top_ = node;
    clamp_top();
}

bool tree_navigation::move(tree_move what) {
    if (rows_.row_count() == 0) return false;
    // Handled before the selection is looked at, because it works without one.
    if (what == tree_move::collapse_all) {
        const node_id before = selected_;
        rows_.collapse_all();
        // What was inside is hidden: the selection and the top go up to
        // their top-level nodes.
        for (node_id* n : {&selected_, &top_})
            while (*n != no_node && rows_.parent(*n) != no_node) *n = rows_.parent(*n);
        clamp_top();
        if (selected_ != no_node) scroll_to(selected_);
        return selected_ != before;
    }
    // The first key in a tree without selection only selects.
    if (selected_ == no_node) return focus_gained();
    const node_id node = selected_;
    const std::uint32_t row = rows_.row_of(node);
    // A page is one row less than the view, so one row stays in sight: at height 20, page down
    // from row 50 goes to 69.
    const std::uint32_t page = std::max(height_ - 1, 1);
    const std::uint32_t last = rows_.row_count() - 1;
    switch (what) {
    case tree_move::up: return move_to(rows_.previous_visible(node));
    case tree_move::down: return move_to(rows_.next_visible(node));
    case tree_move::home: return move_to(rows_.node_at_row(0));
    case tree_move::end: return move_to(rows_.node_at_row(last));
    case tree_move::page_up: return move_to(rows_.node_at_row(row > page ? row - page : 0));
    case tree_move::page_down: return move_to(rows_.node_at_row(std::min(row + page, last)));
    case tree_move::right:
        if (!rows_.has_children(node)) return false;
        if (!rows_.is_expanded(node)) {
            set_expanded(node, true);
            return false;
        }
        return move_to(rows_.first_child(node));
    case tree_move::left:
        if (rows_.has_children(node) && rows_.is_expanded(node)) {
            // The selected node itself closes, so the selection stays and the answer is false; a
            // second Left goes to the parent.
            set_expanded(node, false);
            return false;
        }
        return move_to(rows_.parent(node));
    case tree_move::parent: return move_to(rows_.parent(node));
    case tree_move::expand: set_expanded(node, true); return false;
    case tree_move::collapse: set_expanded(node, false); return false;
    case tree_move::expand_subtree:
        rows_.expand_subtree(node);
        clamp_top();
        return false;
    case tree_move::collapse_all: break;  // above
    }
    return false;
}

bool tree_navigation::click(int view_row, row_part part, bool double_click) {
    const node_id node = node_on(view_row);
    if (node == no_node) return false;
    // Compared at the end instead of using move_to()'s result, because closing a node by its
    // button can also move the selection, up from a hidden descendant.
    const node_id before = selected_;
    switch (part) {
    case row_part::button:
        // The button opens or closes without selecting.
        if (rows_.has_children(node)) set_expanded(node, !rows_.is_expanded(node));
        break;
    case row_part::item:
        move_to(node);
        if (double_click) set_expanded(node, !rows_.is_expanded(node));
        break;
    case row_part::lines:
    case row_part::beside: break;
    }
    return selected_ != before;
}

void tree_navigation::scroll(int delta) {
    if (top_ == no_node) return;
    // Signed 64-bit, so that scrolling above row 0 gives a negative number to cut off, not a huge
    // row.
    const std::int64_t row = std::int64_t(top_row()) + delta;
    top_ = rows_.node_at_row(std::uint32_t(std::max<std::int64_t>(row, 0)));
    // Past the end the last row stands in, and clamp_top() then pulls back: 100 rows, height 20,
    // top 78 and delta 30 go by way of row 99 to top 80.
    if (top_ == no_node) top_ = rows_.node_at_row(rows_.row_count() - 1);
    clamp_top();
}

}  // namespace velkor
