// Keys and mouse reports from the terminal, in the models' terms. Alt
// letters arrive as Escape and the letter; a lone Escape is Escape.
#pragma once
#include <chrono>

#include "viewer/term/curses_api.h"
#include "viewer/term/keys.h"

namespace velkor::term {

struct input {
    enum kind { nothing, keyboard, mouse, resize, redraw, hang_up } what = nothing;
    key_event key;
    MEVENT click{};
    bool double_click = false;
};

// A press of the left button however curses reports it: a press and its
// release that arrive together come as a click, or a double click.
constexpr mmask_t left_press = BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON1_TRIPLE_CLICKED;
constexpr mmask_t double_press = BUTTON1_DOUBLE_CLICKED | BUTTON1_TRIPLE_CLICKED;

constexpr mmask_t wheel_up = BUTTON4_PRESSED;
#ifdef BUTTON5_PRESSED
constexpr mmask_t wheel_down = BUTTON5_PRESSED;
#else
constexpr mmask_t wheel_down = 0;
#endif

// How long a read waits before it gives `nothing`, so that the loop sees an
// interrupt; and how soon after Escape a letter must come to make an Alt key.
inline constexpr int input_wait_ms = 250;
inline constexpr int alt_key_ms = 30;

class reader {
public:
    // The next input; `nothing` when the wait ran out (the screen's timeout).
    input next();

private:
    input function_key(int code);
    void mark_double_click(input& in);

    int last_x_ = -1, last_y_ = -1;
    std::chrono::steady_clock::time_point last_press_{};
};

}  // namespace velkor::term
