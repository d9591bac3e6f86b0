// The standard streams and the command line of the command-line tools.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace velkor::platform {

// Makes the stream write its bytes as they are: on Windows no LF becomes
// CR LF, so a tool's output is the same on both builds. Nothing on POSIX.
void set_binary_output(std::FILE* stream);

// The program's arguments after the program name, in UTF-8. On POSIX they
// are argv as given; on Windows they come from the wide command line, so a
// character outside the ANSI code page is not lost on the way in.
std::vector<std::string> utf8_arguments(int argc, char** argv);

}  // namespace velkor::platform
