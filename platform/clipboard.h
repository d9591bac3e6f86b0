// The desktop's clipboard, for the terminal viewer's copy keys.
#pragma once
#include <string_view>

namespace velkor::platform {

// Puts the UTF-8 text on the clipboard. On Windows that is the system's
// clipboard. On POSIX systems it is the clipboard program of the desktop the
// terminal runs on: wl-copy when WAYLAND_DISPLAY is set, else xclip (on the
// clipboard selection) when DISPLAY is set, whichever is on the PATH. The
// program runs without a shell: its arguments are fixed and the text
// reaches it on its standard input only; its output goes nowhere. Waits at
// most a second for it (both leave a process of their own behind to serve
// the clipboard). False when there is no desktop or program, or the program
// failed.
bool copy_to_clipboard(std::string_view utf8_text);

}  // namespace velkor::platform
