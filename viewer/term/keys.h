// A key press as the window models see it, apart from the terminal's codes.
#pragma once

namespace velkor::term {

enum class key {
    none,
    character,  // `ch` holds the Windows-1250 byte
    up, down, left, right, home, end, page_up, page_down,
    enter, tab, back_tab, backspace, del, escape,
    f3, shift_f3,  // find the next and the previous match
    shift_left, shift_right,
};

struct key_event {
    key code = key::none;
    char ch = 0;
    bool alt = false;  // Alt (Meta) held: dialog shortcuts
};

inline key_event char_key(char c, bool alt = false) { return {key::character, c, alt}; }

}  // namespace velkor::term
