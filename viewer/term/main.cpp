// velkor: the XML outline viewer in a terminal.
//
//     velkor [document]
//
// The arguments joined with single spaces, every '"' removed, are the path
// of the document; without them the window opens empty.
#include <string>

#include "platform/codepage.h"
#include "platform/terminal.h"
#include "viewer/term/screen.h"

int main(int argc, char** argv) {
    velkor::platform::use_user_locale();
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) command_line += ' ';
        command_line += argv[i];
    }
    return velkor::term::run_window(velkor::platform::utf8_to_ansi(command_line));
}
