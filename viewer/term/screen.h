// The terminal: curses drawing and input for the main window and the file
// picker. The only part of the viewer that knows about curses.
#pragma once
#include <string>

namespace velkor::term {

// Runs the window until it is closed or the program is interrupted, with the
// command line (Windows-1250) as start-up text; restores the terminal.
// Returns the exit code.
int run_window(const std::string& command_line);

}  // namespace velkor::term
