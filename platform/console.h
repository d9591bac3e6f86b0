// The standard streams and the command line of the command-line tools.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace velkor::platform {

// Makes the stream write its bytes as they are: on Windows no LF becomes
// CR LF, so a tool's output is the same on both builds. Nothing on POSIX.
void set_binary_output(std::FILE* stream);

// The command-line tools speak UTF-8 at the terminal. On Windows a console
// shows its bytes in its own code page (852 for Hungarian), so while a tool
// runs this switches the console's input and output to UTF-8, and puts the
// code pages back when the program ends. Nothing on POSIX, and nothing when
// no console is attached (output into a file or a pipe).
void use_utf8_console();

// The program's arguments after the program name, in UTF-8. On POSIX they
// are argv as given; on Windows they come from the wide command line, so a
// character outside the ANSI code page is not lost on the way in.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Writes UTF-8 text to the stream in one piece; false when it could not be
// written. A Windows console shows each write in its code page on its own,
// so a character whose bytes come in separate writes shows as one
// replacement character per byte: into a console the text goes as UTF-16
// (WriteConsoleW), whatever the console's code page, and a character cut at
// the end of one call waits for the rest of its bytes in the next. Anything
// else (a file, a pipe, any stream on POSIX) gets the bytes as they are.
bool write_text(std::FILE* stream, std::string_view utf8);

}  // namespace velkor::platform
