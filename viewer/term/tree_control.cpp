#include "viewer/term/tree_control.h"

#include <algorithm>

namespace velkor::term {

void tree_control::reset(const memory_outline& outline) {
    rows_.reset(outline);
    selected_ = no_node;
    hscroll_ = 0;
    const std::int64_t first = outline.index_of(outline.first_visible());
    top_ = first >= 0 && rows_.is_visible(node_id(first)) ? node_id(first) : rows_.node_at_row(0);
    clamp_top();
}

void tree_control::set_size(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    clamp_top();
    if (selected_ != no_node) ensure_visible(selected_);
}

void tree_control::clamp_top() {
    const std::uint32_t count = rows_.row_count();
    if (count == 0) {
        top_ = no_node;
        return;
    }
    if (top_ == no_node || !rows_.is_visible(top_)) top_ = rows_.node_at_row(0);
    const std::uint32_t last_top = count > std::uint32_t(height_) ? count - height_ : 0;
    if (rows_.row_of(top_) > last_top) top_ = rows_.node_at_row(last_top);
}

void tree_control::ensure_visible(node_id node) {
    const std::uint32_t row = rows_.row_of(node);
    const std::uint32_t top = top_row();
    if (top_ == no_node || row < top)
        top_ = node;
    else if (row >= top + std::uint32_t(height_))
        top_ = rows_.node_at_row(row - height_ + 1);
    clamp_top();

    // Keep the picture and the start of the text on screen, as a tree view
    // scrolls sideways to a deep item.
    const int start = button_column(rows_.depth(node));
    const int room = std::max(width_ - 12, 1);
    if (start < hscroll_)
        hscroll_ = std::max(start - room / 2, 0);
    else if (start >= hscroll_ + room)
        hscroll_ = start - room / 2;
}

bool tree_control::select(node_id node) {
    if (node >= rows_.node_count()) return false;
    rows_.reveal(node);
    return move_to(node);
}

bool tree_control::move_to(node_id node) {
    if (node == no_node) return false;
    const bool changed = node != selected_;
    selected_ = node;
    ensure_visible(node);
    return changed;
}

bool tree_control::focus_gained() {
    if (selected_ != no_node || top_ == no_node) return false;
    return move_to(top_);
}

void tree_control::set_expanded(node_id node, bool expanded) {
    if (!rows_.has_children(node)) return;
    rows_.set_expanded(node, expanded);
    // A collapse hides what was inside: the selection moves to the node, as
    // the top of the view does when it was hidden.
    if (!expanded) {
        if (selected_ != no_node && rows_.is_ancestor(node, selected_)) selected_ = node;
        if (top_ != no_node && rows_.is_ancestor(node, top_)) top_ = node;
    }
    clamp_top();
}

bool tree_control::handle_key(const key_event& event) {
    if (rows_.row_count() == 0) return false;
    if (selected_ == no_node) {
        // The first key in a tree without selection only selects.
        return focus_gained();
    }
    const node_id node = selected_;
    const std::uint32_t row = rows_.row_of(node);
    const std::uint32_t page = std::max(height_ - 1, 1);
    const std::uint32_t last = rows_.row_count() - 1;
    key code = event.code;
    if (code == key::character && event.ch == '+') code = key::right;
    if (code == key::character && event.ch == '-') code = key::left;

    switch (code) {
    case key::up: return move_to(rows_.previous_visible(node));
    case key::down: return move_to(rows_.next_visible(node));
    case key::home: return move_to(rows_.node_at_row(0));
    case key::end: return move_to(rows_.node_at_row(last));
    case key::page_up: return move_to(rows_.node_at_row(row > page ? row - page : 0));
    case key::page_down: return move_to(rows_.node_at_row(std::min(row + page, last)));
    case key::right:
        if (!rows_.has_children(node)) return false;
        if (!rows_.is_expanded(node)) {
            set_expanded(node, true);
            return false;
        }
        return move_to(rows_.first_child(node));
    case key::left:
        if (rows_.has_children(node) && rows_.is_expanded(node)) {
            set_expanded(node, false);
            return false;
        }
        return move_to(rows_.parent(node));
    case key::backspace: return move_to(rows_.parent(node));
    default: return false;
    }
}

bool tree_control::click(int screen_row, int column, bool double_click) {
    if (top_ == no_node || screen_row < 0 || screen_row >= height_) return false;
    const node_id node = rows_.node_at_row(top_row() + std::uint32_t(screen_row));
    if (node == no_node) return false;
    const std::uint32_t depth = rows_.depth(node);
    const int at = column + hscroll_;
    if (at < button_column(depth)) return false;  // the tree lines of the ancestors
    const node_id before = selected_;
    if (at == button_column(depth) && rows_.has_children(node)) {
        // The button opens or closes without selecting.
        set_expanded(node, !rows_.is_expanded(node));
        return selected_ != before;
    }
    move_to(node);
    if (double_click) set_expanded(node, !rows_.is_expanded(node));
    return selected_ != before;
}

void tree_control::scroll(int delta) {
    if (top_ == no_node) return;
    const std::int64_t row = std::int64_t(top_row()) + delta;
    top_ = rows_.node_at_row(std::uint32_t(std::max<std::int64_t>(row, 0)));
    if (top_ == no_node) top_ = rows_.node_at_row(rows_.row_count() - 1);
    clamp_top();
}

}  // namespace velkor::term
