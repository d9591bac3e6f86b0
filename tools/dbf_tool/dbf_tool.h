// The commands of velkor-dbf over the table engine, apart from the
// program's own edges (the process's arguments and streams), so that they
// can be run and checked in-process.
//
// Arguments and output are UTF-8; inside, texts are Windows-1250, and the
// tables are in the OEM code page unless --ansi is given.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace velkor::dbf_tool {

// Exit statuses.
inline constexpr int done = 0;
inline constexpr int refused = 1;    // not a table, no such record, not written
inline constexpr int bad_usage = 2;  // bad arguments or values; nothing written
inline constexpr int busy = 3;       // another process held a lock past --wait

// Where the tool's text goes.
class output {
public:
    virtual ~output() = default;
    virtual void write(std::string_view text) = 0;
};

// Runs one command line (the arguments after the program name). Settings it
// changes for the call are put back before it returns.
int run(const std::vector<std::string>& arguments, output& out, output& err);

// The usage text (what --help prints), and its first line's command line.
extern const char usage[];
extern const char synopsis[];

}  // namespace velkor::dbf_tool
