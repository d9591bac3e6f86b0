// The archiver's entry: one command on one archive, in the manner of a
// command line. argv[1] is the command letter (A add, X extract, R replace,
// D delete, P print, L walk), argv[2] the archive, argv[3] on the file names
// (A) or name patterns (the others). argv[3] is lowered in place, and A
// empties the arguments it could not add.
//
// Commands that change the archive write a complete new archive beside it and
// move it over the old one only at the end; the old archive is never lost,
// however the process ends (one with hard links is rewritten in place after
// a backup, which the next command puts back should the process have been
// killed meanwhile). X writes each member to a temporary file beside its
// name and gives it the name only once it decoded whole with the right CRC:
// a damaged member leaves the file it would replace as it was, is named
// with the reason, and the next member follows.
// Every failure is shown in one error box captioned "Tömörítő hiba!", with
// the name of the file it is about.
//
// Commands that change one archive (A, R, D) run one at a time, across
// processes: a second waits until the first has put its new archive in
// place, then works on that. When the program catches interrupts
// (platform/terminal.h), a command ends at the next few kilobytes with the
// error "Megszakítva!", its temporary file removed and the old archive as it
// was; once the new archive is being put in place, interrupts are held off
// (platform::interrupts_held) until it is there, and one that came
// meanwhile is forgotten: the command then ends as done.
//
// A command keeps all its state in objects of its own, so commands may run
// at once on different threads.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "archive/arc_messages.h"
#include "archive/arc_progress.h"

namespace velkor {

struct arc_header;

struct arc_options {
    // Told of the progress of reading and writing members; null: nothing.
    arc_progress* progress = &console_progress();
    // Threads that compress the members of A and R at once; 0: one for each
    // processor. The archive is the same whatever the number.
    unsigned threads = 0;
    // Told of what is left out, and asked for new names.
    arc_messages* messages = &console_messages();
    // How A and R compress: 0, the exact compressor (the bytes this format
    // has always had); 1 (fastest) to 9 (smallest), the same format from a
    // parse of its own, each member cut into segments that the threads
    // compress at once. Any level's archive is read the same way.
    int level = 0;
    // Told of each member that L walks, in archive order; null: L shows
    // nothing.
    std::function<void(const arc_header&)> walk = nullptr;
};

// 1 when the command ran to its end; 0 when fewer than four arguments were
// given (nothing is done) or an archiver error was shown.
int arc_command(int argc, char* argv[], const arc_options& options = {});

// Lists the members of the archive as the commands read it: each member whose
// name matches one of the patterns (compared in lower case), or every member
// when none are given, in archive order. Returns 1 at the end mark, 0 when an
// archiver error was shown (in the error box, as arc_command shows it).
int arc_list(const char* path, const std::vector<std::string>& patterns,
             const std::function<void(const arc_header&)>& visit);

// 1 when name matches pattern: `*` any run of characters, stopping at the
// first occurrence of the character after it (no backtracking), `?` any one.
int arc_match(const char* name, const char* pattern);
// 1 when the member name matches any of argv[3]..argv[argc - 1].
int arc_search(const char* name, int argc, char* argv[]);
// Reads one line from standard input: the first `limit` characters go to
// buffer, zero-terminated; the rest of the line is dropped. Returns the count.
int arc_read_line(char* buffer, int limit);

}  // namespace velkor
