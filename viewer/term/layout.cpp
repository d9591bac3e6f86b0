/*
 * Computes the columns and rows of the window's parts from the terminal's size and finds the
 * control at a column. Buttons are placed first, from the right; the two fields share what is
 * left.
 */
#include "viewer/term/layout.h"

namespace velkor::term {
namespace {

constexpr std::array<control, 3> buttons_in_order = {control::search_button, control::open_button,
                                                     control::close_button};

}  // namespace

window_layout lay_out(int columns, int lines) {
    window_layout layout;
    layout.columns = columns;
    layout.lines = lines;
    layout.too_small = columns < min_columns || lines < min_lines;
    if (layout.too_small) return layout;

    layout.tree_height = lines - 2;
    layout.tree_width = columns - 1;
    layout.bottom_row = lines - 1;
    layout.close_box = {columns - 3, 3};

    // Buttons from the right edge leftwards, one column apart: "[ Keres ]".
    int x = columns - 1;
    // At 80 columns the buttons start at 70, 58 and 48 and x ends at 47. Then room is 46, the
    // search field takes columns 1 to 22 and the node text 24 to 46.
    for (int i = 2; i >= 0; --i) {
        const int width = int(button_label(buttons_in_order[i]).size()) + 4;
        x -= width;
        layout.buttons[i] = {x, width};
        x -= 1;
    }
    const int room = x - 1;  // from column 1 to the gap before the buttons
    const int field = (room - 1) / 2;
    layout.search_text = {1, field};
    layout.node_text = {1 + field + 1, room - field - 1};
    return layout;
}

const span& window_layout::button(control which) const {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons_in_order[i] == which) return buttons[i];
    // For a control that is not a button.
    return buttons[0];
}

// In a layout that is too small the spans have width 0, so the answer is the tree.
control window_layout::control_at(int column) const {
    if (search_text.holds(column)) return control::search_text;
    if (node_text.holds(column)) return control::node_text;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].holds(column)) return buttons_in_order[i];
    return control::tree;
}

}  // namespace velkor::term
