#include "viewer/term/screen.h"

// Curses defines functions like scroll() and move() as macros otherwise.
#define NCURSES_NOMACROS
#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <vector>

#include "platform/w1250.h"
#include "viewer/term/file_picker.h"
#include "viewer/term/layout.h"
#include "viewer/term/main_window.h"
#include "viewer/term/term_text.h"

namespace velkor::term {
namespace {

volatile sig_atomic_t interrupted = 0;
extern "C" void on_interrupt(int) { interrupted = 1; }

// ---------------------------------------------------------------- glyphs

struct glyph_set {
    wchar_t vline, tee, corner, hline, collapsed, expanded, folder, item;
    wchar_t top_left, top_right, bottom_left, bottom_right;
};
constexpr glyph_set unicode_glyphs{L'│', L'├', L'└', L'─', L'⊞', L'⊟', L'■', L'•', L'┌', L'┐', L'└', L'┘'};
constexpr glyph_set ascii_glyphs{L'|', L'|', L'`', L'-', L'+', L'-', L'#', L'*', L'+', L'+', L'+', L'+'};

// ---------------------------------------------------------------- colours

enum style : short {
    plain,
    tree_text,
    tree_lines,
    folder_picture,
    item_picture,
    selected,        // the tree's selection while it has the focus
    dialog,          // the dialog background: caption, bottom row, picker
    caption_text,
    edit_text,
    read_only_text,  // the node-text field: the dialog colour, as a static
    button,
    focused_button,
    list_selected,   // the picker's selection while its list has no focus
    style_count
};

// Colours below are 0xRRGGBB; the dialog's comes as a Windows COLORREF,
// which holds blue in its high byte.
constexpr std::uint32_t from_colorref(std::uint32_t c) {
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}
constexpr std::uint32_t dialog_colour = from_colorref(0xD2F1FF);  // red 255, green 241, blue 210
constexpr std::uint32_t highlight_colour = 0x0078D7;

std::uint32_t xterm_colour(int index) {
    static constexpr std::uint32_t base[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                               0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                               0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    if (index < 16) return base[index];
    if (index < 232) {
        static constexpr std::uint32_t level[6] = {0, 95, 135, 175, 215, 255};
        const int i = index - 16;
        return level[i / 36] << 16 | level[i / 6 % 6] << 8 | level[i % 6];
    }
    const std::uint32_t grey = 8 + 10 * std::uint32_t(index - 232);
    return grey << 16 | grey << 8 | grey;
}

// The terminal's colour for an RGB value: itself on a direct-colour
// terminal, else the nearest of the palette the terminal has.
int terminal_colour(std::uint32_t rgb) {
    if (COLORS >= 0x1000000) return int(rgb);
    const int count = COLORS >= 256 ? 256 : COLORS >= 16 ? 16 : 8;
    int best = 0;
    long best_distance = -1;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t c = xterm_colour(i);
        const long dr = long(c >> 16) - long(rgb >> 16), dg = long(c >> 8 & 0xFF) - long(rgb >> 8 & 0xFF),
                   db = long(c & 0xFF) - long(rgb & 0xFF);
        const long distance = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

struct look {
    attr_t attributes[style_count] = {};
    bool colour = false;

    void set_up() {
        // A monochrome terminal still shows what matters with attributes.
        attributes[selected] = A_REVERSE;
        attributes[caption_text] = A_BOLD;
        attributes[edit_text] = A_UNDERLINE;
        attributes[read_only_text] = A_UNDERLINE;
        attributes[focused_button] = A_REVERSE;
        attributes[list_selected] = A_BOLD | A_UNDERLINE;
        if (!has_colors() || start_color() != OK) return;
        colour = true;
        const bool defaults = use_default_colors() == OK;
        const int black = terminal_colour(0x000000), white = terminal_colour(0xFFFFFF);
        const int tree_fg = defaults ? -1 : black, tree_bg = defaults ? -1 : white;
        const int background = terminal_colour(dialog_colour);
        const int pairs[style_count][2] = {
            {tree_fg, tree_bg},
            {tree_fg, tree_bg},
            {terminal_colour(0x808080), tree_bg},
            {terminal_colour(0xC09000), tree_bg},
            {terminal_colour(0x3070C0), tree_bg},
            {white, terminal_colour(highlight_colour)},
            {black, background},
            {black, background},
            {black, white},
            {black, background},
            {black, terminal_colour(0xE1E1E1)},
            {white, terminal_colour(highlight_colour)},
            {black, terminal_colour(0xB0D8F0)},
        };
        for (short s = 1; s < style_count; ++s) init_extended_pair(s, pairs[s][0], pairs[s][1]);
        attributes[selected] = attributes[focused_button] = A_NORMAL;
        attributes[list_selected] = A_NORMAL;
        // With eight colours the edit field and the dialog share one grey.
        if (COLORS >= 16) attributes[edit_text] = A_NORMAL;
    }
};

// ---------------------------------------------------------------- drawing

class painter {
public:
    look colours;
    const glyph_set* glyphs = &ascii_glyphs;

    void use(short s, attr_t extra = 0) const {
        attr_set(colours.attributes[s] | extra, colours.colour ? s : 0, nullptr);
    }

    // Text in a run of columns, cut or padded with spaces to the width.
    void put(int y, int x, int width, std::wstring_view text, short s, attr_t extra = 0) const {
        if (width <= 0) return;
        use(s, extra);
        std::wstring cells;
        int used = 0;
        for (wchar_t c : text) {
            c = printable(c);
            int w = wcwidth(c);
            if (w < 0) c = L'?', w = 1;
            if (w == 0 && cells.empty()) continue;
            if (used + w > width) break;
            cells += c;
            used += w;
        }
        cells.append(std::size_t(width - used), L' ');
        mvaddnwstr(y, x, cells.data(), int(cells.size()));
    }
    void put(int y, int x, int width, std::string_view ansi, short s, attr_t extra = 0) const {
        put(y, x, width, std::wstring_view(ansi_to_wide(ansi)), s, extra);
    }
    void put_char(int y, int x, wchar_t c, short s, attr_t extra = 0) const {
        put(y, x, 1, std::wstring_view(&c, 1), s, extra);
    }

    void message(std::string_view ansi) const {
        erase();
        put(0, 0, COLS, ansi, plain);
        put(1, 0, COLS, "", plain);
    }

    void button_at(int y, const span& where, control which, bool focused, bool is_default) const {
        std::size_t shortcut = 0;
        const std::string label = button_label(which, &shortcut);
        const short s = focused ? focused_button : button;
        const attr_t weight = is_default ? A_BOLD : A_NORMAL;
        put(y, where.x, where.width, "[ " + label + " ]", s, weight);
        const std::string letter(1, label[shortcut]);
        put(y, where.x + 2 + int(shortcut), 1, letter, s, weight | A_UNDERLINE);
    }

    void field_at(int y, const span& where, line_field& field, bool focused, bool read_only) const {
        const std::size_t first = field.first_shown(std::size_t(where.width));
        const std::string_view shown = std::string_view(field.text()).substr(first);
        put(y, where.x, where.width, shown, read_only ? read_only_text : edit_text,
            focused && field.all_selected() ? A_REVERSE : A_NORMAL);
    }
};

struct cell {
    wchar_t ch;
    short s;
};

void draw_tree_row(const painter& p, const main_window& window, node_id node, int y, const window_layout& l) {
    const tree_control& tree = window.tree();
    const visible_tree& rows = tree.rows();
    const glyph_set& g = *p.glyphs;
    const std::uint32_t depth = rows.depth(node);

    // The ancestors' lines, then the junction or button, the picture, the text.
    std::vector<cell> cells(std::size_t(tree_control::text_column(depth)), cell{L' ', tree_lines});
    std::uint32_t level = depth;
    for (node_id a = rows.parent(node); a != no_node; a = rows.parent(a))
        if (!rows.is_last_sibling(a)) cells[std::size_t(tree_control::button_column(--level))].ch = g.vline;
        else --level;
    const std::size_t at = std::size_t(tree_control::button_column(depth));
    if (rows.has_children(node))
        cells[at] = {rows.is_expanded(node) ? g.expanded : g.collapsed, tree_text};
    else
        cells[at].ch = rows.is_last_sibling(node) ? g.corner : g.tee;
    cells[at + 1].ch = g.hline;
    const bool folder = window.outline().at(node).image == image_folder;
    cells[at + 2] = {folder ? g.folder : g.item, folder ? folder_picture : item_picture};

    const bool highlighted = node == tree.selected() && window.focus() == control::tree;
    const short text_style = highlighted ? selected : tree_text;
    for (wchar_t c : ansi_to_wide(window.outline().text(node))) cells.push_back({c, text_style});
    if (highlighted) cells.push_back({L' ', selected});

    // Out in runs of one style, from the sideways scroll position on.
    const std::size_t first = std::size_t(tree.horizontal_scroll());
    int x = 0;
    for (std::size_t i = first; i < cells.size() && x < l.tree_width;) {
        std::size_t j = i;
        std::wstring run;
        while (j < cells.size() && cells[j].s == cells[i].s && x + int(run.size()) < l.tree_width)
            run += cells[j++].ch;
        p.put(y, x, int(run.size()), run, cells[i].s);
        x += int(run.size());
        i = j;
    }
    p.put(y, x, l.tree_width - x, L"", tree_text);
}

void draw_scroll_position(const painter& p, const tree_control& tree, const window_layout& l) {
    const std::uint32_t rows = tree.rows().row_count();
    const int h = l.tree_height;
    int thumb = h, start = 0;
    if (rows > std::uint32_t(h)) {
        thumb = std::max(1, int(std::uint64_t(h) * h / rows));
        start = int(std::uint64_t(tree.top_row()) * (h - thumb) / (rows - h));
    }
    for (int i = 0; i < h; ++i) {
        const bool on = rows > std::uint32_t(h) && i >= start && i < start + thumb;
        p.put_char(l.tree_top + i, l.tree_width, L' ', dialog, on ? A_REVERSE : A_NORMAL);
    }
}

void too_small(const painter& p, int columns, int lines) {
    char text[96];
    std::snprintf(text, sizeof text, "%s (%d×%d)", "Az ablak túl kicsi, legalább"_w1250, columns, lines);
    p.message(text);
}

void draw_window(const painter& p, main_window& window) {
    const window_layout l = lay_out(COLS, LINES);
    if (l.too_small) {
        too_small(p, min_columns, min_lines);
        curs_set(0);
        return;
    }
    tree_control& tree = window.tree();
    tree.set_size(l.tree_width, l.tree_height);

    p.put(0, 0, COLS, " " + window.caption(), caption_text);
    p.put(0, l.close_box.x, l.close_box.width, L"[X]", caption_text);

    node_id node = tree.top();
    for (int i = 0; i < l.tree_height; ++i) {
        if (node != no_node) {
            draw_tree_row(p, window, node, l.tree_top + i, l);
            node = tree.rows().next_visible(node);
        } else {
            p.put(l.tree_top + i, 0, l.tree_width, L"", tree_text);
        }
    }
    draw_scroll_position(p, tree, l);

    const int y = l.bottom_row;
    const control focus = window.focus();
    p.put(y, 0, COLS, L"", dialog);
    p.field_at(y, l.search_text, window.search_field(), focus == control::search_text, false);
    p.field_at(y, l.node_text, window.node_field(), focus == control::node_text, true);
    const bool button_focused = focus == control::search_button || focus == control::open_button ||
                                focus == control::close_button;
    for (control b : {control::search_button, control::open_button, control::close_button})
        p.button_at(y, l.button(b), b, focus == b, button_focused ? focus == b : b == control::search_button);

    // The caret of a focused field; none elsewhere.
    const span* field = focus == control::search_text ? &l.search_text
                        : focus == control::node_text ? &l.node_text
                                                      : nullptr;
    if (field) {
        line_field& f = focus == control::search_text ? window.search_field() : window.node_field();
        const std::size_t first = f.first_shown(std::size_t(field->width));
        move(y, field->x + int(f.caret() - first));
        curs_set(1);
    } else {
        curs_set(0);
    }
}

// ---------------------------------------------------------------- input

struct input {
    enum kind { nothing, keyboard, mouse, resize, redraw } what = nothing;
    key_event key;
    MEVENT click{};
    bool double_click = false;
};

class reader {
public:
    input next() {
        input in;
        wint_t c = 0;
        const int r = get_wch(&c);
        if (r == ERR) return in;
        if (r == KEY_CODE_YES) return function_key(int(c));
        if (c == 27) {
            // Alt+letter comes as Escape and the letter at once.
            timeout(30);
            wint_t next = 0;
            const int r2 = get_wch(&next);
            timeout(250);
            if (r2 == OK && next >= 0x20 && next != 0x7F) {
                in.what = input::keyboard;
                in.key = char_key(wide_to_ansi(wchar_t(next)), true);
                return in;
            }
            // Escape alone; whatever came after it is read next.
            if (r2 == KEY_CODE_YES) ungetch(int(next));
            if (r2 == OK) unget_wch(wchar_t(next));
            in.what = input::keyboard;
            in.key.code = key::escape;
            return in;
        }
        in.what = input::keyboard;
        switch (c) {
        case 9: in.key.code = key::tab; break;
        case 10:
        case 13: in.key.code = key::enter; break;
        case 8:
        case 127: in.key.code = key::backspace; break;
        case 12: in.what = input::redraw; break;  // Ctrl-L
        default:
            if (c < 0x20) return input{};
            in.key = char_key(wide_to_ansi(wchar_t(c)));
        }
        return in;
    }

private:
    input function_key(int code) {
        input in;
        in.what = input::keyboard;
        switch (code) {
        case KEY_UP: in.key.code = key::up; break;
        case KEY_DOWN: in.key.code = key::down; break;
        case KEY_LEFT: in.key.code = key::left; break;
        case KEY_RIGHT: in.key.code = key::right; break;
        case KEY_HOME: in.key.code = key::home; break;
        case KEY_END: in.key.code = key::end; break;
        case KEY_PPAGE: in.key.code = key::page_up; break;
        case KEY_NPAGE: in.key.code = key::page_down; break;
        case KEY_ENTER: in.key.code = key::enter; break;
        case KEY_BTAB: in.key.code = key::back_tab; break;
        case KEY_BACKSPACE: in.key.code = key::backspace; break;
        case KEY_DC: in.key.code = key::del; break;
        case KEY_RESIZE: in.what = input::resize; break;
        case KEY_MOUSE:
            if (getmouse(&in.click) != OK) return input{};
            in.what = input::mouse;
            mark_double_click(in);
            break;
        default: return input{};
        }
        return in;
    }

    // Clicks are reported as presses (no click delay); two presses on one
    // cell within a short time make a double click.
    void mark_double_click(input& in) {
        if (!(in.click.bstate & BUTTON1_PRESSED)) return;
        const auto now = std::chrono::steady_clock::now();
        in.double_click = in.click.x == last_x_ && in.click.y == last_y_ &&
                          now - last_press_ < std::chrono::milliseconds(400);
        last_x_ = in.click.x;
        last_y_ = in.click.y;
        last_press_ = in.double_click ? std::chrono::steady_clock::time_point{} : now;
    }

    int last_x_ = -1, last_y_ = -1;
    std::chrono::steady_clock::time_point last_press_{};
};

constexpr mmask_t wheel_up = BUTTON4_PRESSED;
#ifdef BUTTON5_PRESSED
constexpr mmask_t wheel_down = BUTTON5_PRESSED;
#else
constexpr mmask_t wheel_down = 0;
#endif

// ---------------------------------------------------------------- picker

struct picker_layout {
    int x = 0, y = 0, width = 0, height = 0;
    int list_top = 0, list_height = 0, list_x = 0, list_width = 0;
    int name_row = 0, filter_row = 0, field_x = 0, field_width = 0;
    span name, filter, open_button, cancel_button;
    bool too_small = true;
};

constexpr int picker_min_columns = 44, picker_min_lines = 12;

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
    if (l.too_small || !(in.click.bstate & BUTTON1_PRESSED)) return file_picker::outcome::open;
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

// ---------------------------------------------------------------- the loop

class session {
public:
    session() : window_([this](const std::string& last) { return pick_file(last); }) {
        const char* codeset = nl_langinfo(CODESET);
        painter_.glyphs = codeset && std::strcmp(codeset, "UTF-8") == 0 ? &unicode_glyphs : &ascii_glyphs;
        painter_.colours.set_up();
        window_.on_loading([this] {
            draw_window(painter_, window_);
            refresh();
        });
    }

    int run(const std::string& command_line) {
        window_.start(command_line);
        bool dirty = true;
        while (!window_.closed() && !interrupted) {
            if (dirty) {
                draw_window(painter_, window_);
                refresh();
            }
            const input in = reader_.next();
            dirty = in.what != input::nothing;
            // Below the minimum size only the Alt letters (closing) work:
            // the user cannot see what a key would do.
            const bool shown = !lay_out(COLS, LINES).too_small;
            switch (in.what) {
            case input::keyboard:
                if (shown || in.key.alt) window_.handle_key(in.key);
                break;
            case input::mouse:
                if (shown) mouse(in);
                break;
            case input::redraw: clearok(curscr, TRUE); break;
            default: break;
            }
        }
        return 0;
    }

private:
    std::string pick_file(const std::string& last_path) {
        file_picker picker("Fájl kiválasztás"_w1250,
                           {{"XML fájlok"_w1250, "*.xml"}, {"XSD fájlok"_w1250, "*.XSD"}}, last_path);
        bool dirty = true;
        while (!interrupted) {
            if (dirty) {
                draw_window(painter_, window_);
                draw_picker(painter_, picker);
                refresh();
            }
            const input in = reader_.next();
            dirty = in.what != input::nothing;
            const bool shown = !lay_out_picker().too_small;
            file_picker::outcome outcome = file_picker::outcome::open;
            if (in.what == input::keyboard && (shown || in.key.code == key::escape))
                outcome = picker.handle_key(in.key);
            else if (in.what == input::mouse && shown)
                outcome = picker_click(picker, in);
            else if (in.what == input::redraw)
                clearok(curscr, TRUE);
            if (outcome == file_picker::outcome::chosen) return picker.result();
            if (outcome == file_picker::outcome::cancelled) return "";
        }
        return "";
    }

    void mouse(const input& in) {
        const window_layout l = lay_out(COLS, LINES);
        if (l.too_small) return;
        const MEVENT& m = in.click;
        const bool in_tree = m.y >= l.tree_top && m.y < l.tree_top + l.tree_height && m.x < l.tree_width;
        if (in_tree && (m.bstate & wheel_up)) return window_.tree().scroll(-3);
        if (in_tree && wheel_down && (m.bstate & wheel_down)) return window_.tree().scroll(3);
        if (!(m.bstate & BUTTON1_PRESSED)) return;
        if (m.y == 0 && l.close_box.holds(m.x)) return window_.press(control::close_button);
        if (in_tree) return window_.click_tree(m.y - l.tree_top, m.x, in.double_click);
        if (m.y != l.bottom_row) return;
        const control c = l.control_at(m.x);
        if (c == control::search_text)
            window_.click_field(c, std::size_t(m.x - l.search_text.x));
        else if (c == control::node_text)
            window_.click_field(c, std::size_t(m.x - l.node_text.x));
        else if (c != control::tree) {
            window_.set_focus(c, false);
            window_.press(c);
        }
    }

    painter painter_;
    reader reader_;
    main_window window_;
};

// The curses session: set up on construction, the terminal restored on
// every way out.
class terminal {
public:
    terminal() {
        screen_ = newterm(nullptr, stdout, stdin);
        if (!screen_) return;
        cbreak();
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        set_escdelay(50);
        timeout(250);  // wakes now and then to see an interrupt
        mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | wheel_up | wheel_down, nullptr);
        mouseinterval(0);
    }
    ~terminal() {
        if (!screen_) return;
        endwin();
        delscreen(screen_);
    }
    terminal(const terminal&) = delete;
    terminal& operator=(const terminal&) = delete;
    explicit operator bool() const { return screen_ != nullptr; }

private:
    SCREEN* screen_ = nullptr;
};

}  // namespace

int run_window(const std::string& command_line) {
    // The terminal's interrupt (and a hang-up or termination) ends the loop,
    // which restores the terminal; no SA_RESTART, so a waiting read returns.
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);

    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "velkor: needs a terminal\n");
        return 1;
    }
    terminal screen;
    if (!screen) {
        std::fprintf(stderr, "velkor: the terminal cannot be used (is TERM set?)\n");
        return 1;
    }
    session s;
    return s.run(command_line);
}

}  // namespace velkor::term
