// What the archiver tells of its progress: the member whose file is read
// for compression or written out by extraction, and one step for each 4096
// bytes of it. The command line and the folder copy give their own.
#pragma once
#include <cstdint>
#include <string>

namespace velkor {

class arc_progress {
public:
    virtual ~arc_progress() = default;
    // A member begins: its name (Windows-1250) and its file's size in bytes.
    virtual void begin(const std::string& name, std::uint64_t size) {
        static_cast<void>(name);
        static_cast<void>(size);
    }
    // 4096 bytes more of it (the last step may be fewer).
    virtual void step() = 0;
    // The member is done, or given up.
    virtual void end() {}
};

// The archiver's progress on a console: when standard error is a terminal,
// one line for each member with its name and its share done (bytes and per
// cent), redrawn in place at most four times a second and ended before any
// message; nothing at all when standard error is anything else (a file, a
// pipe), where redrawn lines would only pile up. Usable from any thread.
arc_progress& console_progress();

// Ends the console's progress line if one is being drawn, so that what
// follows on standard error stands on a line of its own. Whatever writes
// there while a command runs calls it first (console_messages does).
void end_progress_line();

}  // namespace velkor
