#include "viewer/term/picker_screen.h"

#include <algorithm>
#include <string>

#include "platform/w1250.h"
#include "viewer/term/term_text.h"

namespace velkor::term {
namespace {

struct picker_layout {
    int x = 0, y = 0, width = 0, height = 0;
    int list_top = 0, list_height = 0, list_x = 0, list_width = 0;
    int name_row = 0, filter_row = 0, field_x = 0, field_width = 0;
    span name, filter, open_button, cancel_button;
    bool too_small = true;
};

picker_layout lay_out_picker() {
    picker_layout l;
    l.too_small = COLS < picker_min_columns || LINES < picker_min_lines;
    if (l.too_small) return l;
    l.x = 2;
    l.y = 1;
    l.width = COLS - 4;
    l.height = LINES - 2;
    l.list_top = l.y + 2;
    l.list_height = l.height - 6;
    l.list_x = l.x + 2;
    l.list_width = l.width - 4;
    l.name_row = l.y + l.height - 3;
    l.filter_row = l.y + l.height - 2;
    const int button_width = 13;  // "[ Megnyitás ]"
    l.open_button = {l.x + l.width - 2 - button_width, button_width};
    l.cancel_button = l.open_button;
    l.field_x = l.x + 14;
    l.name = {l.field_x, l.open_button.x - 2 - l.field_x};
    l.filter = l.name;
    return l;
}

}  // namespace

bool picker_fits() { return !lay_out_picker().too_small; }

void draw_picker(const painter& p, file_picker& picker) {
    const picker_layout l = lay_out_picker();
    if (l.too_small) {
        too_small(p, picker_min_columns, picker_min_lines);
        curs_set(0);
        return;
    }
    const glyph_set& g = *p.glyphs;
    for (int row = l.y; row < l.y + l.height; ++row) p.put(row, l.x, l.width, L"", dialog);
    std::wstring edge(std::size_t(l.width), g.hline);
    edge.front() = g.top_left;
    edge.back() = g.top_right;
    p.put(l.y, l.x, l.width, edge, dialog);
    edge.front() = g.bottom_left;
    edge.back() = g.bottom_right;
    p.put(l.y + l.height - 1, l.x, l.width, edge, dialog);
    for (int row = l.y + 1; row < l.y + l.height - 1; ++row) {
        p.put_char(row, l.x, g.vline, dialog);
        p.put_char(row, l.x + l.width - 1, g.vline, dialog);
    }
    const std::string title = " " + picker.title() + " ";
    p.put(l.y, l.x + 2, std::min(int(title.size()), l.width - 4), title, caption_text);

    // The folder, its end kept in view when it is long.
    const std::string place = "Hely: "_w1250;
    std::wstring folder = utf8_to_wide(picker.folder());
    const int room = l.list_width - int(place.size());
    if (int(folder.size()) > room) folder = L"…" + folder.substr(folder.size() - std::size_t(room - 1));
    p.put(l.y + 1, l.list_x, int(place.size()), place, dialog);
    p.put(l.y + 1, l.list_x + int(place.size()), room, folder, dialog);

    const auto& entries = picker.entries();
    const std::size_t first = picker.first_shown(std::size_t(l.list_height));
    const bool list_focused = picker.focus() == file_picker::part::list;
    for (int i = 0; i < l.list_height; ++i) {
        const std::size_t index = first + std::size_t(i);
        const int row = l.list_top + i;
        if (index >= entries.size()) {
            p.put(row, l.list_x, l.list_width, L"", tree_text);
            continue;
        }
        const auto& e = entries[index];
        const bool is_selected = index == picker.selected();
        const short s = !is_selected ? tree_text : list_focused ? selected : list_selected;
        p.put_char(row, l.list_x, e.folder ? g.folder : g.item, e.folder ? folder_picture : item_picture);
        p.put(row, l.list_x + 1, l.list_width - 1,
              L" " + utf8_to_wide(e.name) + (e.folder && e.name != ".." ? L"/" : L""), s);
    }
    p.put(l.y + l.height - 4, l.list_x, l.list_width, picker.status(), dialog, A_BOLD);

    using part = file_picker::part;
    p.put(l.name_row, l.list_x, 12, "Fájlnév:"_w1250, dialog);
    p.field_at(l.name_row, l.name, picker.name_field(), picker.focus() == part::name, false);
    p.put(l.filter_row, l.list_x, 12, "Fájltípus:"_w1250, dialog);
    const std::string filter = std::string("< ") + picker.filters()[picker.filter_index()].name + " >";
    p.put(l.filter_row, l.filter.x, l.filter.width, filter, picker.focus() == part::filter ? focused_button : button);
    p.put(l.name_row, l.open_button.x, l.open_button.width, "[ Megnyitás ]"_w1250,
          picker.focus() == part::open_button ? focused_button : button, A_BOLD);
    p.put(l.filter_row, l.cancel_button.x, l.cancel_button.width, "[   Mégse   ]"_w1250,
          picker.focus() == part::cancel_button ? focused_button : button);

    if (picker.focus() == part::name) {
        line_field& f = picker.name_field();
        const std::size_t shown = f.first_shown(std::size_t(l.name.width));
        move(l.name_row, l.name.x + int(f.caret() - shown));
        curs_set(1);
    } else {
        curs_set(0);
    }
}

file_picker::outcome picker_click(file_picker& picker, const input& in) {
    const picker_layout l = lay_out_picker();
    if (l.too_small || !(in.click.bstate & left_press)) return file_picker::outcome::open;
    using part = file_picker::part;
    const int x = in.click.x, y = in.click.y;
    if (y >= l.list_top && y < l.list_top + l.list_height && x >= l.list_x && x < l.list_x + l.list_width) {
        const std::size_t index = picker.first_shown(std::size_t(l.list_height)) + std::size_t(y - l.list_top);
        if (index >= picker.entries().size()) return file_picker::outcome::open;
        picker.set_focus(part::list);
        picker.select(index);
        return in.double_click ? picker.accept() : file_picker::outcome::open;
    }
    if (y == l.name_row && l.name.holds(x)) {
        picker.set_focus(part::name);
        picker.name_field().place_caret(std::size_t(x - l.name.x));
    } else if (y == l.filter_row && l.filter.holds(x)) {
        picker.set_focus(part::filter);
        picker.set_filter((picker.filter_index() + 1) % picker.filters().size());
    } else if (y == l.name_row && l.open_button.holds(x)) {
        picker.set_focus(part::open_button);
        return picker.accept();
    } else if (y == l.filter_row && l.cancel_button.holds(x)) {
        return file_picker::outcome::cancelled;
    }
    return file_picker::outcome::open;
}

}  // namespace velkor::term
