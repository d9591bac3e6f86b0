/*
 * Draws the file picker as a framed box over the window and turns mouse presses into changes of
 * the picker. Both draw_picker and picker_click work out the same layout from COLS and LINES at
 * the time of the call, so a press lands on what was drawn as long as the size has not changed in
 * between. The state, such as entries, focus and selection, stays in file_picker. Folder and entry
 * names arrive as UTF-8 and are widened here, while titles, labels and filter names go through the
 * Windows-1250 put.
 */
#include "viewer/term/picker_screen.h"

#include <algorithm>
#include <string>

#include "platform/w1250.h"
#include "viewer/term/term_text.h"

namespace velkor::term {
namespace {

// Places of the picker's parts in screen columns and rows. When too_small is set the other values
// stay zero and must not be used for drawing or hit tests.
struct picker_layout {
    int x = 0, y = 0, width = 0, height = 0;
    int list_top = 0, list_height = 0, list_x = 0, list_width = 0;
    int name_row = 0, filter_row = 0, field_x = 0, field_width = 0;
    span name, filter, open_button, cancel_button;
    bool too_small = true;
};

picker_layout lay_out_picker() {
    picker_layout layout;
    layout.too_small = COLS < picker_min_columns || LINES < picker_min_lines;
    if (layout.too_small) return layout;
    // At the least size, 44 by 12, the box starts at column 2, row 1 and is 40 by 10. The folder
    // is on row 2, the list on rows 3 to 6, the status on 7, the name on 8, the filter on 9 and
    // the bottom edge on 10. The 6 taken from the height are the two edges and the four rows that
    // are not list.
    layout.x = 2;
    layout.y = 1;
    layout.width = COLS - 4;
    layout.height = LINES - 2;
    layout.list_top = layout.y + 2;
    layout.list_height = layout.height - 6;
    layout.list_x = layout.x + 2;
    layout.list_width = layout.width - 4;
    layout.name_row = layout.y + layout.height - 3;
    layout.filter_row = layout.y + layout.height - 2;
    const int button_width = 13;  // "[ Megnyitás ]"
    layout.open_button = {layout.x + layout.width - 2 - button_width, button_width};
    layout.cancel_button = layout.open_button;
    layout.field_x = layout.x + 14;
    // The field takes what is left between the 12-column labels and the buttons, with a gap of two
    // columns. At 44 columns it starts at 16 and the button at 27, which leaves 9.
    layout.name = {layout.field_x, layout.open_button.x - 2 - layout.field_x};
    layout.filter = layout.name;
    return layout;
}

}  // namespace

bool picker_fits() { return !lay_out_picker().too_small; }

void draw_picker(const painter& screen, file_picker& picker) {
    const picker_layout layout = lay_out_picker();
    if (layout.too_small) {
        too_small(screen, picker_min_columns, picker_min_lines);
        curs_set(0);
        return;
    }
    const glyph_set& glyphs = *screen.glyphs;
    // Later parts overwrite earlier ones, so the order matters: background, edges, sides, then the
    // title on top of the upper edge.
    for (int row = layout.y; row < layout.y + layout.height; ++row) screen.put(row, layout.x, layout.width, L"", dialog);
    std::wstring edge(std::size_t(layout.width), glyphs.hline);
    edge.front() = glyphs.top_left;
    edge.back() = glyphs.top_right;
    screen.put(layout.y, layout.x, layout.width, edge, dialog);
    edge.front() = glyphs.bottom_left;
    edge.back() = glyphs.bottom_right;
    screen.put(layout.y + layout.height - 1, layout.x, layout.width, edge, dialog);
    for (int row = layout.y + 1; row < layout.y + layout.height - 1; ++row) {
        screen.put_char(row, layout.x, glyphs.vline, dialog);
        screen.put_char(row, layout.x + layout.width - 1, glyphs.vline, dialog);
    }
    const std::string title = " " + picker.title() + " ";
    screen.put(layout.y, layout.x + 2, std::min(int(title.size()), layout.width - 4), title, caption_text);

    // The folder, its end kept in view when it is long.
    const std::string place = "Hely: "_w1250;
    std::wstring folder = utf8_to_wide(picker.folder());
    const int room = layout.list_width - int(place.size());
    // The ellipsis takes one of the places, so room - 1 characters are kept. With room for 30 and
    // a folder of 50 characters, the last 29 follow it.
    if (int(folder.size()) > room) folder = L"…" + folder.substr(folder.size() - std::size_t(room - 1));
    screen.put(layout.y + 1, layout.list_x, int(place.size()), place, dialog);
    screen.put(layout.y + 1, layout.list_x + int(place.size()), room, folder, dialog);

    const auto& entries = picker.entries();
    // picker_click passes the same height to first_shown, so that a screen row stands for the same
    // entry there as here.
    const std::size_t first = picker.first_shown(std::size_t(layout.list_height));
    const bool list_focused = picker.focus() == file_picker::part::list;
    for (int i = 0; i < layout.list_height; ++i) {
        const std::size_t index = first + std::size_t(i);
        const int row = layout.list_top + i;
        // Rows past the last entry are still painted, which gives a short list its full
        // background.
        if (index >= entries.size()) {
            screen.put(row, layout.list_x, layout.list_width, L"", tree_text);
            continue;
        }
        const auto& entry = entries[index];
        const bool is_selected = index == picker.selected();
        const short style = !is_selected ? tree_text : list_focused ? selected : list_selected;
        screen.put_char(row, layout.list_x, entry.folder ? glyphs.folder : glyphs.item, entry.folder ? folder_picture : item_picture);
        // A slash marks folders, except the ".." entry. The picture has its own column, so the
        // selection colour starts after it.
        screen.put(row, layout.list_x + 1, layout.list_width - 1,
              L" " + utf8_to_wide(entry.name) + (entry.folder && entry.name != ".." ? L"/" : L""), style);
    }
    screen.put(layout.y + layout.height - 4, layout.list_x, layout.list_width, picker.status(), dialog, A_BOLD);

    using part = file_picker::part;
    screen.put(layout.name_row, layout.list_x, 12, "Fájlnév:"_w1250, dialog);
    screen.field_at(layout.name_row, layout.name, picker.name_field(), picker.focus() == part::name, false);
    screen.put(layout.filter_row, layout.list_x, 12, "Fájltípus:"_w1250, dialog);
    // The index must be within the filters, so the list may not be empty.
    const std::string filter = std::string("< ") + picker.filters()[picker.filter_index()].name + " >";
    screen.put(layout.filter_row, layout.filter.x, layout.filter.width, filter, picker.focus() == part::filter ? focused_button : button);
    screen.put(layout.name_row, layout.open_button.x, layout.open_button.width, "[ Megnyitás ]"_w1250,
          picker.focus() == part::open_button ? focused_button : button, A_BOLD);
    screen.put(layout.filter_row, layout.cancel_button.x, layout.cancel_button.width, "[   Mégse   ]"_w1250,
          picker.focus() == part::cancel_button ? focused_button : button);

    // This has to come last, because each put moves the cursor. The caret's column is its distance
    // from the first shown character: caret 20 with 12 shown first stands 8 columns into the
    // field.
    if (picker.focus() == part::name) {
        line_field& name = picker.name_field();
        const std::size_t shown = name.first_shown(std::size_t(layout.name.width));
        move(layout.name_row, layout.name.x + int(name.caret() - shown));
        curs_set(1);
    } else {
        curs_set(0);
    }
}

// Returns open while the picker should stay up, which includes presses that hit nothing; accept
// decides the outcome for a double click on an entry or a press on the open button.
file_picker::outcome picker_click(file_picker& picker, const input& in) {
    const picker_layout layout = lay_out_picker();
    if (layout.too_small || !(in.click.bstate & left_press)) return file_picker::outcome::open;
    using part = file_picker::part;
    const int x = in.click.x, y = in.click.y;
    if (y >= layout.list_top && y < layout.list_top + layout.list_height && x >= layout.list_x && x < layout.list_x + layout.list_width) {
        const std::size_t index = picker.first_shown(std::size_t(layout.list_height)) + std::size_t(y - layout.list_top);
        // A press on the blank rows below the entries changes neither the selection nor the focus.
        if (index >= picker.entries().size()) return file_picker::outcome::open;
        picker.set_focus(part::list);
        picker.select(index);
        return in.double_click ? picker.accept() : file_picker::outcome::open;
    }
    if (y == layout.name_row && layout.name.holds(x)) {
        picker.set_focus(part::name);
        // The field gets the column counted from its left edge, not an index into the whole text.
        picker.name_field().place_caret(std::size_t(x - layout.name.x));
    } else if (y == layout.filter_row && layout.filter.holds(x)) {
        picker.set_focus(part::filter);
        // Each press steps to the next filter and wraps round: with three filters, index 2 goes to
        // 0.
        picker.set_filter((picker.filter_index() + 1) % picker.filters().size());
    } else if (y == layout.name_row && layout.open_button.holds(x)) {
        picker.set_focus(part::open_button);
        return picker.accept();
    } else if (y == layout.filter_row && layout.cancel_button.holds(x)) {
        return file_picker::outcome::cancelled;
    }
    return file_picker::outcome::open;
}

}  // namespace velkor::term
