/*
 * Prepares a tool's console, streams and arguments, then carries its messages to an exit status.
 * Standard output goes through out, which remembers a failed write; finish reads that memory, and
 * help and version end through it. Construct the object before writing, since the constructor sets
 * the stream modes.
 */
#include "tools/common/front_end.h"

#include <cstdio>

#include "platform/console.h"
#include "tools/common/texts.h"

namespace velkor::tools {

front_end::front_end(std::string_view program, int argc, char** argv) : program_(program) {
    platform::use_utf8_console();
    platform::set_binary_output(stdout);
    platform::set_binary_output(stderr);
    arguments_ = platform::utf8_arguments(argc, argv);
}

bool front_end::out(std::string_view utf8) {
    const bool written = platform::write_text(stdout, utf8);
    // Once set, the flag stays set: a later successful write cannot hide an earlier loss.
    output_lost_ = output_lost_ || !written;
    return written;
}

bool front_end::err(std::string_view utf8) {
    std::fflush(stdout);
    return platform::write_text(stderr, utf8);
}

int front_end::fail(const std::string& message, int status) {
    err(program_ + ": " + message + "\n");
    return status;
}

int front_end::usage_error(const std::string& message, std::string_view synopsis) {
    err(program_ + ": " + message + "\n" + usage_hint(synopsis));
    return exit_usage;
}

int front_end::help(std::string_view synopsis, std::string_view details) {
    std::string text = "usage: ";
    text += synopsis;
    text += '\n';
    text += details;
    out(text);
    return finish(0);
}

int front_end::version() {
    out(version_text(program_));
    return finish(0);
}

int front_end::finish(int status, int lost) {
    // The flush comes first because buffered text may fail only here. A nonzero status outranks
    // lost: finish(2) stays 2, finish(0) gives 1.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || output_lost_) {
        fail("the output could not be written", lost);
        return status == 0 ? lost : status;
    }
    return status;
}

}  // namespace velkor::tools
