// velkor: the XML outline viewer in a terminal.
//
//     velkor [document]
//
// The arguments joined with single spaces, every '"' removed, are the path
// of the document; without them the window opens empty. A lone -h or --help
// prints the usage instead, a lone --version the version.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/terminal.h"
#include "tools/common/texts.h"
#include "viewer/term/screen.h"

namespace {

const char usage[] =
    "usage: velkor [DOCUMENT]\n"
    "  Shows the XML document DOCUMENT as an outline in the terminal. The\n"
    "  arguments joined with single spaces, every '\"' removed, are its path.\n"
    "  Tab moves between the tree, the search field and the buttons; Enter\n"
    "  searches; Alt+M opens another document; Alt+B or Ctrl-C ends.\n"
    "  velkor -h or --help alone prints this text, velkor --version the version.\n";

bool alone(int argc, char** argv, const char* option) { return argc == 2 && std::strcmp(argv[1], option) == 0; }

}  // namespace

int main(int argc, char** argv) {
    if (alone(argc, argv, "--help") || alone(argc, argv, "-h") || alone(argc, argv, "--version")) {
        std::fputs(alone(argc, argv, "--version") ? velkor::tools::version_text("velkor").c_str() : usage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    velkor::platform::use_user_locale();
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) command_line += ' ';
        command_line += argv[i];
    }
    return velkor::term::run_window(velkor::platform::utf8_to_ansi(command_line));
}
