// velkor: the XML outline viewer in a terminal.
//
//     velkor [document]
//
// The arguments joined with single spaces, every '"' removed, are the path
// of the document; without them the window opens empty.
#include <clocale>
#include <string>

#include "viewer/term/screen.h"
#include "platform/codepage.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) command_line += ' ';
        command_line += argv[i];
    }
    return velkor::term::run_window(velkor::platform::utf8_to_ansi(command_line));
}
