// The file picker on the curses screen: drawn over the window, with the
// mouse on its list, fields and buttons.
#pragma once
#include "viewer/term/file_picker.h"
#include "viewer/term/painter.h"
#include "viewer/term/terminal_input.h"

namespace velkor::term {

inline constexpr int picker_min_columns = 44;
inline constexpr int picker_min_lines = 12;

// Whether the screen has room for the picker.
bool picker_fits();
void draw_picker(const painter& p, file_picker& picker);
file_picker::outcome picker_click(file_picker& picker, const input& in);

}  // namespace velkor::term
