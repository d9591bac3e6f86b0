/*
 * Prints caption and text as one UTF-8 line on stderr, flushing stdout first so that earlier
 * output precedes it.
 */
#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "platform/error_box.h"

namespace velkor::platform {

void system_error_box(const char* caption, const char* text) {
    const std::string line = ansi_to_utf8(caption) + ": " + ansi_to_utf8(text) + "\n";
    std::fflush(stdout);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace velkor::platform
