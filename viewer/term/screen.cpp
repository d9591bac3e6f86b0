/*
 * Runs the viewer on a curses terminal. run_window checks the streams, brings up curses through
 * terminal and hands over to session, whose loop draws the window, waits for one input and passes
 * it to main_window, which holds the state. Opening a file calls back into session::pick_file, a
 * second loop of the same shape with the picker drawn on top. Layouts are worked out anew from
 * COLS and LINES for each drawing and each press, so a resize needs no stored sizes to be put
 * right.
 */
#include "viewer/term/screen.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/terminal.h"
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

// One column of a tree row: its character and its style.
struct cell {
    wchar_t ch;
    short style;
};

// Builds the row as an array of cells, one for each column on screen, and then puts it out in
// runs. Parts are placed by their column in the unscrolled tree; the set helper shifts them by the
// scroll position and drops what falls outside.
void draw_tree_row(const painter& screen, const main_window& window, node_id node, int y, const window_layout& layout) {
    const tree_control& tree = window.tree();
    const visible_tree& rows = tree.rows();
    const glyph_set& glyphs = *screen.glyphs;
    const std::uint32_t depth = rows.depth(node);

    // Only the columns on screen are made: a row of a very deep node is
    // mostly its ancestors' lines, left of the sideways scroll position.
    const std::int64_t first = tree.horizontal_scroll(), width = layout.tree_width;
    std::vector<cell> cells(std::size_t(width), cell{L' ', tree_lines});
    const auto set = [&](std::int64_t column, cell c) {
        if (column >= first && column < first + width) cells[std::size_t(column - first)] = c;
    };

    // The ancestors' lines, deepest first, until they are left of the view.
    std::int64_t level = depth;
    // Each level is two columns wide. At depth 3 with no scrolling, the ancestors' lines fall in
    // columns 4, 2 and 0. Scrolled to column 100, a node at depth 1000 stops after level 50, whose
    // line is the first visible column, and the remaining 50 ancestors are not visited.
    for (node_id ancestor = rows.parent(node); ancestor != no_node && 2 * level > first;
         ancestor = rows.parent(ancestor)) {
        --level;
        // An ancestor that is the last of its siblings has nothing below it to join, so its column
        // stays blank.
        if (!rows.is_last_sibling(ancestor)) set(2 * level, {glyphs.vline, tree_lines});
    }
    // The junction or button, the picture, the text.
    const std::int64_t at = tree_control::button_column(depth);
    if (rows.has_children(node))
        set(at, {rows.is_expanded(node) ? glyphs.expanded : glyphs.collapsed, tree_text});
    else
        set(at, {rows.is_last_sibling(node) ? glyphs.corner : glyphs.tee, tree_lines});
    set(at + 1, {glyphs.hline, tree_lines});
    const bool folder = window.outline().at(node).image == image_folder;
    set(at + 2, {folder ? glyphs.folder : glyphs.item, folder ? folder_picture : item_picture});

    // The tree's selection is highlighted only while the tree has the focus; otherwise the row
    // looks like the rest.
    const bool highlighted = node == tree.selected() && window.focus() == control::tree;
    const short text_style = highlighted ? selected : tree_text;
    std::int64_t column = tree_control::text_column(depth);
    // Text that would begin right of the view is not converted at all.
    if (column < first + width) {
        for (wchar_t c : ansi_to_wide(window.outline().text(node))) set(column++, {c, text_style});
        // The highlight runs one blank past the text, so that even a node with empty text shows
        // that it is selected.
        if (highlighted) set(column, {L' ', selected});
    }

    // Out in runs of one style.
    for (std::size_t i = 0; i < cells.size();) {
        // j moves on while the style is the same, and the next run starts there. Each run holds at
        // least the cell at i, so the loop always advances.
        std::size_t j = i;
        std::wstring run;
        while (j < cells.size() && cells[j].style == cells[i].style) run += cells[j++].ch;
        screen.put(y, int(i), int(run.size()), run, cells[i].style);
        i = j;
    }
}

void draw_scroll_position(const painter& screen, const tree_control& tree, const window_layout& layout) {
    const std::uint32_t rows = tree.rows().row_count();
    const int height = layout.tree_height;
    int thumb = height, start = 0;
    // With 20 lines for 100 rows the thumb is 20 * 20 / 100 = 4 lines long. At top row 40 it
    // starts at 40 * 16 / 80 = 8, at the last top row, 80, at 16, which brings it exactly to the
    // bottom. The products are made in 64 bits because a large row count would overflow 32. The
    // test also keeps the divisor above zero.
    if (rows > std::uint32_t(height)) {
        thumb = std::max(1, int(std::uint64_t(height) * height / rows));
        start = int(std::uint64_t(tree.top_row()) * (height - thumb) / (rows - height));
    }
    for (int i = 0; i < height; ++i) {
        // When all rows fit, the bar is drawn without a thumb.
        const bool on = rows > std::uint32_t(height) && i >= start && i < start + thumb;
        screen.put_char(layout.tree_top + i, layout.tree_width, L' ', dialog, on ? A_REVERSE : A_NORMAL);
    }
}

// Draws the whole window from its present state but leaves the refresh to the caller, so that the
// picker can be drawn over it first. It also tells the tree and the node field their current
// sizes, which is why the window is not const.
void draw_window(const painter& screen, main_window& window) {
    const window_layout layout = lay_out(COLS, LINES);
    if (layout.too_small) {
        too_small(screen, min_columns, min_lines);
        curs_set(0);
        return;
    }
    tree_control& tree = window.tree();
    // The size goes in before the top row is asked for below, so the tree knows a resized screen
    // before its rows are drawn.
    tree.set_size(layout.tree_width, layout.tree_height);
    window.set_node_field_width(layout.node_text.width);

    screen.put(0, 0, COLS, " " + window.caption(), caption_text);
    // The caption has filled the row by now; the close box is painted over its end.
    screen.put(0, layout.close_box.x, layout.close_box.width, L"[X]", caption_text);

    node_id node = tree.top();
    for (int i = 0; i < layout.tree_height; ++i) {
        if (node != no_node) {
            draw_tree_row(screen, window, node, layout.tree_top + i, layout);
            node = tree.rows().next_visible(node);
        } else {
            screen.put(layout.tree_top + i, 0, layout.tree_width, L"", tree_text);
        }
    }
    draw_scroll_position(screen, tree, layout);

    const int y = layout.bottom_row;
    const control focus = window.focus();
    screen.put(y, 0, COLS, L"", dialog);
    screen.field_at(y, layout.search_text, window.search_field(), focus == control::search_text, false);
    screen.field_at(y, layout.node_text, window.node_field(), focus == control::node_text, true);
    // The bold default button is the focused one, or the search button while the focus is on no
    // button. From the tree, search is bold; with the focus on close, close is.
    const bool button_focused = focus == control::search_button || focus == control::open_button ||
                                focus == control::close_button;
    for (control which : {control::search_button, control::open_button, control::close_button})
        screen.button_at(y, layout.button(which), which, focus == which,
                         button_focused ? focus == which : which == control::search_button);

    // The caret of a focused field; none elsewhere.
    const span* field = focus == control::search_text ? &layout.search_text
                        : focus == control::node_text ? &layout.node_text
                                                      : nullptr;
    // Placed after the rest, since drawing moves the cursor. The read-only node text gets a caret
    // too.
    if (field) {
        line_field& edit = focus == control::search_text ? window.search_field() : window.node_field();
        const std::size_t first = edit.first_shown(std::size_t(field->width));
        move(y, field->x + int(edit.caret() - first));
        curs_set(1);
    } else {
        curs_set(0);
    }
}


// Joins the window to the terminal: it owns the painter and the input reader, and gives
// main_window the callbacks for picking a file, showing a load and copying. A terminal must exist
// before it is constructed, because the constructor sets up the colours.
class session {
public:
    session()
        : window_([this](const std::string& last, const picker_settings& settings) { return pick_file(last, settings); }) {
        painter_.glyphs = platform::user_locale_is_utf8() ? &unicode_glyphs : &ascii_glyphs;
        painter_.colours.set_up();
        // Loading happens inside a call from the loop, which cannot draw until that call returns,
        // so the window is drawn and refreshed here.
        window_.on_loading([this] {
            draw_window(painter_, window_);
            refresh();
        });
        window_.on_copy([](const std::string& text) { copy(text); });
    }

    int run(const std::string& command_line) {
        window_.start(command_line);
        bool dirty = true;
        while (!window_.closed() && !platform::interrupted() && !hung_up_) {
            if (dirty) {
                draw_window(painter_, window_);
                refresh();
            }
            const input in = reader_.next();
            if (in.what == input::hang_up) break;
            // A wait that ends without input leaves the picture alone and just lets the loop test
            // its conditions again.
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
            // Marks the terminal's contents as unknown, so the next refresh repaints everything. A
            // redraw also sets dirty, so that refresh comes on the next pass.
            case input::redraw: clearok(curscr, TRUE); break;
            default: break;
            }
        }
        return 0;
    }

private:
    // To the terminal's clipboard (a terminal or tmux that takes OSC 52),
    // and to the desktop's through its clipboard program when there is one.
    static void copy(const std::string& ansi) {
        const std::string utf8 = platform::ansi_to_utf8(ansi);
        const std::string request = clipboard_sequence(utf8);
        // Written straight to stdout, outside curses, because the sequence is a request to the
        // terminal and not text for a cell. The flush sends it at once.
        std::fwrite(request.data(), 1, request.size(), stdout);
        std::fflush(stdout);
        platform::copy_to_clipboard(utf8);
    }

    // Runs as a nested loop inside a call from the window, so run does not continue until it
    // returns. The result is the chosen path, or an empty string when the user cancels, the
    // program is interrupted or the terminal hangs up.
    std::string pick_file(const std::string& last_path, const picker_settings& settings) {
        file_picker picker(settings.title, {settings.filters.begin(), settings.filters.end()}, last_path);
        bool dirty = true;
        while (!platform::interrupted()) {
            if (dirty) {
                draw_window(painter_, window_);
                draw_picker(painter_, picker);
                refresh();
            }
            const input in = reader_.next();
            if (in.what == input::hang_up) {
                // The hang-up has been read here and run will not see it, so the flag carries it
                // to the outer loop.
                hung_up_ = true;
                return "";
            }
            dirty = in.what != input::nothing;
            const bool shown = picker_fits();
            file_picker::outcome outcome = file_picker::outcome::open;
            // With the picker too small to show, Escape is the one key that still reaches it, so
            // the user can get out.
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

    // The wheel is tried first, by the place under the pointer, and does not move the focus. After
    // that only a left press counts; releases, which the mouse mask also asks for, end at that
    // test.
    void mouse(const input& in) {
        const window_layout layout = lay_out(COLS, LINES);
        if (layout.too_small) return;
        const MEVENT& click = in.click;
        const bool in_tree = click.y >= layout.tree_top && click.y < layout.tree_top + layout.tree_height && click.x < layout.tree_width;
        if (in_tree && (click.bstate & wheel_up)) return window_.tree().scroll(-3);
        if (in_tree && wheel_down && (click.bstate & wheel_down)) return window_.tree().scroll(3);
        // The wheel over the node-text field moves its text sideways.
        const bool on_node_text = click.y == layout.bottom_row && layout.node_text.holds(click.x);
        if (on_node_text && (click.bstate & wheel_up)) return window_.scroll_node_text(-1);
        if (on_node_text && wheel_down && (click.bstate & wheel_down)) return window_.scroll_node_text(1);
        if (!(click.bstate & left_press)) return;
        if (click.y == 0 && layout.close_box.holds(click.x)) return window_.press(control::close_button);
        // The tree gets the row counted from its own first line, while the column is the screen's,
        // since the tree starts at column 0.
        if (in_tree) return window_.click_tree(click.y - layout.tree_top, click.x, in.double_click);
        if (click.y != layout.bottom_row) return;
        const control target = layout.control_at(click.x);
        if (target == control::search_text)
            window_.click_field(target, std::size_t(click.x - layout.search_text.x));
        else if (target == control::node_text)
            window_.click_field(target, std::size_t(click.x - layout.node_text.x));
        else if (target != control::tree) {
            // What remains is a button, as control::tree here stands for a press on no control.
            // The button takes the focus before it acts.
            window_.set_focus(target, false);
            window_.press(target);
        }
    }

    painter painter_;
    reader reader_;
    bool hung_up_ = false;
    // Declared last so that the painter, the reader and the flag exist before the window that
    // calls back into them, and outlive it.
    main_window window_;
};

// The curses session: set up on construction, the terminal restored on
// every way out.
class terminal {
public:
    terminal() {
        // newterm reports failure with a null pointer, where initscr would end the program;
        // run_window can then explain the problem.
        screen_ = newterm(nullptr, stdout, stdin);
        if (!screen_) return;
        // A terminal that cannot place its cursor (TERM=dumb) would show nothing.
        const char* cursor_address = tigetstr(const_cast<char*>("cup"));
        // tigetstr gives null for a capability the terminal lacks and -1 for a name that is not a
        // string capability. Curses is already running, so it is shut down here, and the null
        // screen_ tells the destructor there is nothing left to undo.
        if (cursor_address == nullptr || cursor_address == reinterpret_cast<char*>(-1)) {
            endwin();
            delscreen(screen_);
            screen_ = nullptr;
            return;
        }
        // cbreak delivers keys without waiting for a line but leaves the interrupt key a signal,
        // which catch_interrupts relies on. nonl keeps Enter a carriage return instead of turning
        // it into a newline.
        cbreak();
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        set_escdelay(100);  // the rest of a key or mouse sequence after Escape
        timeout(input_wait_ms);  // wakes now and then to see an interrupt
        mousemask(left_press | BUTTON1_RELEASED | wheel_up | wheel_down, nullptr);
        // With no click interval curses reports a press at once rather than holding it back to see
        // whether it becomes a click.
        mouseinterval(0);
    }
    ~terminal() {
        if (!screen_) return;
        endwin();
        delscreen(screen_);
    }
    // A copy would end and delete the same screen twice.
    terminal(const terminal&) = delete;
    terminal& operator=(const terminal&) = delete;
    explicit operator bool() const { return screen_ != nullptr; }

private:
    SCREEN* screen_ = nullptr;
};

}  // namespace

int run_window(const std::string& command_line) {
    // The terminal's interrupt (and a hang-up or termination) ends the loop,
    // which restores the terminal.
    platform::catch_interrupts();

    // Tested before curses starts, so that redirected streams receive a plain message and no
    // control sequences.
    if (!platform::standard_streams_are_terminal()) {
        std::fprintf(stderr, "velkor: needs a terminal\n");
        return 1;
    }
    terminal tty;
    if (!tty) {
        std::fprintf(stderr, "velkor: this terminal cannot be used "
                             "(TERM is unset, unknown or cannot place the cursor)\n");
        return 1;
    }
    // Constructed after tty and so destroyed before it: the window is gone by the time the
    // terminal is restored.
    session viewer;
    return viewer.run(command_line);
}

}  // namespace velkor::term
