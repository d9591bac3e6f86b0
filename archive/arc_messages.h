// What the archiver tells its user beyond its errors: a file or member it
// leaves out and why, a wait for another command, and the question for a new
// name when a member's file cannot be created. The command line and the tests
// give their own; the console's writes to standard error.
#pragma once
#include <string>
#include <string_view>

namespace velkor {

class arc_messages {
public:
    virtual ~arc_messages() = default;

    // One line of text (Windows-1250, no line feed). `left_out` tells that
    // something the user named was not done (a file not added, a member not
    // extracted, a name that matches no member), so that a program can
    // report the command as not wholly done.
    virtual void notice(const std::string& text, bool left_out) = 0;

    // The file of the member `name` cannot be created (`reason` says why):
    // true with a new name to try, false to skip the member.
    virtual bool ask_new_name(const std::string& name, const std::string& reason, std::string& new_name) = 0;
};

// Notices as lines on standard error (UTF-8). A new name is asked for only
// when standard input is a terminal, with the prompt on standard error; from
// anything else (a file, a pipe, a program without a console) the member is
// skipped, since nobody is there to answer.
arc_messages& console_messages();

// A name as it may be shown on a terminal: control characters (below 0x20,
// and 0x7F) as \xHH, so that a hostile name cannot move the cursor, ring
// the bell or fake other lines; the rest as it is (Windows-1250).
std::string shown_name(std::string_view name);

}  // namespace velkor
