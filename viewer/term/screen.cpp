#include "viewer/term/screen.h"

#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "viewer/term/curses_api.h"
#include "viewer/term/file_picker.h"
#include "viewer/term/layout.h"
#include "viewer/term/main_window.h"
#include "viewer/term/painter.h"
#include "viewer/term/picker_screen.h"
#include "viewer/term/term_text.h"
#include "viewer/term/terminal_input.h"

namespace velkor::term {
namespace {

volatile sig_atomic_t interrupted = 0;
extern "C" void on_interrupt(int) { interrupted = 1; }

struct cell {
    wchar_t ch;
    short s;
};

void draw_tree_row(const painter& p, const main_window& window, node_id node, int y, const window_layout& l) {
    const tree_control& tree = window.tree();
    const visible_tree& rows = tree.rows();
    const glyph_set& g = *p.glyphs;
    const std::uint32_t depth = rows.depth(node);

    // Only the columns on screen are made: a row of a very deep node is
    // mostly its ancestors' lines, left of the sideways scroll position.
    const std::int64_t first = tree.horizontal_scroll(), width = l.tree_width;
    std::vector<cell> cells(std::size_t(width), cell{L' ', tree_lines});
    const auto set = [&](std::int64_t column, cell c) {
        if (column >= first && column < first + width) cells[std::size_t(column - first)] = c;
    };

    // The ancestors' lines, deepest first, until they are left of the view.
    std::int64_t level = depth;
    for (node_id a = rows.parent(node); a != no_node && 2 * level > first; a = rows.parent(a)) {
        --level;
        if (!rows.is_last_sibling(a)) set(2 * level, {g.vline, tree_lines});
    }
    // The junction or button, the picture, the text.
    const std::int64_t at = tree_control::button_column(depth);
    if (rows.has_children(node))
        set(at, {rows.is_expanded(node) ? g.expanded : g.collapsed, tree_text});
    else
        set(at, {rows.is_last_sibling(node) ? g.corner : g.tee, tree_lines});
    set(at + 1, {g.hline, tree_lines});
    const bool folder = window.outline().at(node).image == image_folder;
    set(at + 2, {folder ? g.folder : g.item, folder ? folder_picture : item_picture});

    const bool highlighted = node == tree.selected() && window.focus() == control::tree;
    const short text_style = highlighted ? selected : tree_text;
    std::int64_t column = tree_control::text_column(depth);
    if (column < first + width) {
        for (wchar_t c : ansi_to_wide(window.outline().text(node))) set(column++, {c, text_style});
        if (highlighted) set(column, {L' ', selected});
    }

    // Out in runs of one style.
    for (std::size_t i = 0; i < cells.size();) {
        std::size_t j = i;
        std::wstring run;
        while (j < cells.size() && cells[j].s == cells[i].s) run += cells[j++].ch;
        p.put(y, int(i), int(run.size()), run, cells[i].s);
        i = j;
    }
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


class session {
public:
    session()
        : window_([this](const std::string& last, const picker_settings& settings) { return pick_file(last, settings); }) {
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
        while (!window_.closed() && !interrupted && !hung_up_) {
            if (dirty) {
                draw_window(painter_, window_);
                refresh();
            }
            const input in = reader_.next();
            if (in.what == input::hang_up) break;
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
    std::string pick_file(const std::string& last_path, const picker_settings& settings) {
        file_picker picker(settings.title, {settings.filters.begin(), settings.filters.end()}, last_path);
        bool dirty = true;
        while (!interrupted) {
            if (dirty) {
                draw_window(painter_, window_);
                draw_picker(painter_, picker);
                refresh();
            }
            const input in = reader_.next();
            if (in.what == input::hang_up) {
                hung_up_ = true;
                return "";
            }
            dirty = in.what != input::nothing;
            const bool shown = picker_fits();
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
        if (!(m.bstate & left_press)) return;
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
    bool hung_up_ = false;
    main_window window_;
};

// The curses session: set up on construction, the terminal restored on
// every way out.
class terminal {
public:
    terminal() {
        screen_ = newterm(nullptr, stdout, stdin);
        if (!screen_) return;
        // A terminal that cannot place its cursor (TERM=dumb) would show nothing.
        const char* cursor_address = tigetstr(const_cast<char*>("cup"));
        if (cursor_address == nullptr || cursor_address == reinterpret_cast<char*>(-1)) {
            endwin();
            delscreen(screen_);
            screen_ = nullptr;
            return;
        }
        cbreak();
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        set_escdelay(100);  // the rest of a key or mouse sequence after Escape
        timeout(input_wait_ms);  // wakes now and then to see an interrupt
        mousemask(left_press | BUTTON1_RELEASED | wheel_up | wheel_down, nullptr);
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
        std::fprintf(stderr, "velkor: this terminal cannot be used "
                             "(TERM is unset, unknown or cannot place the cursor)\n");
        return 1;
    }
    session s;
    return s.run(command_line);
}

}  // namespace velkor::term
