#include "viewer/term/terminal_input.h"

#include "platform/terminal.h"
#include "viewer/term/term_text.h"

namespace velkor::term {

input reader::next() {
    input in;
    wint_t c = 0;
    const int r = get_wch(&c);
    if (r == ERR) {
        // A terminal that went away without a hang-up signal reads as
        // nothing at once, again and again: end rather than spin.
        if (platform::terminal_gone()) in.what = input::hang_up;
        return in;
    }
    if (r == KEY_CODE_YES) return function_key(int(c));
    if (c == 27) {
        // Alt+letter comes as Escape and the letter at once.
        timeout(alt_key_ms);
        wint_t next = 0;
        const int r2 = get_wch(&next);
        timeout(input_wait_ms);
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

input reader::function_key(int code) {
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
    // Shift+F3 comes as the fifteenth function key on xterm-like terminals.
    case KEY_F(3): in.key.code = key::f3; break;
    case KEY_F(15): in.key.code = key::shift_f3; break;
    case KEY_SLEFT: in.key.code = key::shift_left; break;
    case KEY_SRIGHT: in.key.code = key::shift_right; break;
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

// Presses are reported at once (no click delay), so a double click is two
// presses on one cell within a short time, unless curses saw it whole.
void reader::mark_double_click(input& in) {
    if (!(in.click.bstate & left_press)) return;
    const auto now = std::chrono::steady_clock::now();
    const bool again = in.click.x == last_x_ && in.click.y == last_y_ &&
                       now - last_press_ < std::chrono::milliseconds(400);
    in.double_click = (in.click.bstate & double_press) || again;
    last_x_ = in.click.x;
    last_y_ = in.click.y;
    last_press_ = in.double_click ? std::chrono::steady_clock::time_point{} : now;
}

}  // namespace velkor::term
