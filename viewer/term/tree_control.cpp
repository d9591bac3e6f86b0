/*
 * Turns keys and clicks, measured in terminal columns, into moves of tree_navigation, then lets
 * follow() shift the view sideways to the selected node. The navigation's bool passes through
 * follow() unchanged, so it still tells whether the selection changed. Rows and vertical scroll
 * live in tree_, the width and sideways offset here.
 */
#include "viewer/term/tree_control.h"

#include <algorithm>

namespace velkor::term {

void tree_control::reset(const memory_outline& outline) {
    tree_.reset(outline);
    hscroll_ = 0;
}

void tree_control::set_size(int width, int height) {
    width = std::max(width, 1);
    // height() is at least 1, so the new height is raised likewise; 0 would otherwise never
    // compare equal.
    if (width == width_ && std::max(height, 1) == this->height()) return;
    width_ = width;
    tree_.set_height(height);
    follow(true);
}

bool tree_control::follow(bool changed) {
    const node_id node = tree_.selected();
    if (node == no_node) return changed;
    const int start = button_column(rows().depth(node));
    // Twelve columns stay free for the picture and the start of the text. At width 80 room is 68:
    // from offset 0, depth 40 has its button at column 80, so the offset becomes 80 - 34 = 46.
    const int room = std::max(width_ - 12, 1);
    if (start < hscroll_)
        hscroll_ = std::max(start - room / 2, 0);
    else if (start >= hscroll_ + room)
        hscroll_ = start - room / 2;
    return changed;
}

bool tree_control::select(node_id node) { return follow(tree_.select(node)); }

bool tree_control::focus_gained() { return follow(tree_.focus_gained()); }

bool tree_control::handle_key(const key_event& event) {
    tree_move what;
    switch (event.code) {
    case key::up: what = tree_move::up; break;
    case key::down: what = tree_move::down; break;
    case key::home: what = tree_move::home; break;
    case key::end: what = tree_move::end; break;
    case key::page_up: what = tree_move::page_up; break;
    case key::page_down: what = tree_move::page_down; break;
    case key::right: what = tree_move::right; break;
    case key::left: what = tree_move::left; break;
    case key::backspace: what = tree_move::parent; break;
    case key::character:
        switch (event.ch) {
        case '+': what = tree_move::right; break;
        case '-': what = tree_move::left; break;
        case '*': what = tree_move::expand_subtree; break;
        case '/': what = tree_move::collapse_all; break;
        default: return false;
        }
        break;
    default: return false;
    }
    return follow(tree_.move(what));
}

bool tree_control::click(int screen_row, int column, bool double_click) {
    // node_on() does not test the lower edge, so a row below the view could hit a node off screen.
    if (screen_row < 0 || screen_row >= height()) return false;
    const node_id node = tree_.node_on(screen_row);
    if (node == no_node) return false;
    // With offset 46, screen column 34 is row column 80, the button at depth 40; on a leaf it
    // selects.
    const int at = column + hscroll_;
    const int button = button_column(rows().depth(node));
    // Anywhere right of the button selects: the terminal draws no item box.
    const row_part part = at < button                                 ? row_part::lines
                          : at == button && rows().has_children(node) ? row_part::button
                                                                      : row_part::item;
    return follow(tree_.click(screen_row, part, double_click));
}

void tree_control::scroll(int delta) { tree_.scroll(delta); }

}  // namespace velkor::term
