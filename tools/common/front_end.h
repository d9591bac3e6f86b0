// The edges of a command-line tool, the same for every tool: the console it
// runs in, its arguments in UTF-8, and its messages, usage and version on
// the standard streams.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace velkor::tools {

// The exit status of a usage error in every tool.
inline constexpr int exit_usage = 2;

class front_end {
public:
    // On Windows the console (if any) speaks UTF-8 while the tool runs, and
    // both standard streams are binary, so that a line ends in LF on both
    // builds. The arguments after the program's name are read in UTF-8.
    front_end(std::string_view program, int argc, char** argv);

    std::string_view program() const { return program_; }
    const std::vector<std::string>& arguments() const { return arguments_; }

    // Text on standard output or standard error, in whole pieces (see
    // platform::write_text); false when it could not be written. Whatever
    // standard output holds goes before a message on standard error.
    bool out(std::string_view utf8);
    bool err(std::string_view utf8);

    // "PROGRAM: MESSAGE" on standard error; returns status.
    int fail(const std::string& message, int status);
    // A usage error: the message, then the short usage and the pointer to
    // --help (usage_hint), on standard error; returns exit_usage.
    int usage_error(const std::string& message, std::string_view synopsis);
    // --help ("usage: SYNOPSIS", then the details) and --version, on
    // standard output; 0, or 1 (with a message) when it could not be
    // written.
    int help(std::string_view synopsis, std::string_view details);
    int version();
    // The status to end with: standard output is flushed first, and when
    // anything written there was lost, success becomes `lost` (with a
    // message).
    int finish(int status, int lost = 1);

private:
    bool output_lost_ = false;
    std::string program_;
    std::vector<std::string> arguments_;
};

}  // namespace velkor::tools
