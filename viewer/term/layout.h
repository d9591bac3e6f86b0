// Where the window's parts stand on a terminal of a given size: the caption
// line on top, the tree below it, and the bottom row with the two fields
// sharing the room left of the buttons, which keep to the right edge.
#pragma once
#include <array>

#include "viewer/term/main_window.h"

namespace velkor::term {

inline constexpr int min_columns = 60;
inline constexpr int min_lines = 6;

struct span {
    int x = 0;
    int width = 0;
    bool holds(int column) const { return column >= x && column < x + width; }
};

struct window_layout {
    int columns = 0;
    int lines = 0;
    bool too_small = true;
    int tree_top = 1;      // the row below the caption
    int tree_height = 0;
    int tree_width = 0;    // the last column shows the scroll position
    int bottom_row = 0;
    span search_text, node_text;
    std::array<span, 3> buttons;  // search, open, close
    span close_box;               // on the caption line

    // The control under a column of the bottom row, or the tree for none.
    control control_at(int column) const;
    const span& button(control which) const;
};

window_layout lay_out(int columns, int lines);

}  // namespace velkor::term
