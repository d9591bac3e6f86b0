// The lock that lets one command at a time, in any process, change one
// archive: held from before the archive is read until its new version is in
// place, so that a second command waits and then works on the first one's
// result. It is two locks, taken in this order:
// - the lock of the name, a small file beside the archive named after it
//   ("~arc" and 16 hexadecimal digits, ".lck"), removed when the command
//   ends; it keeps out every command that reaches the archive by that name
//   (in any letter case, by any path to its folder), the archive there yet
//   or not;
// - the lock of the archive file itself, when there is one, which keeps out
//   commands that reach it by another name (a hard link). An archive with
//   hard links is rewritten in place, so this lock holds to the end; one
//   without is replaced by a move, before which the file's lock is let go
//   (Windows cannot move a file over one held open), the name's lock still
//   keeping its one name.
#pragma once
#include <string>

#include "platform/lock_file.h"

namespace velkor {

class arc_messages;

namespace detail {

class archive_lock {
public:
    // Takes the lock of the archive at `archive_path` (where the archive
    // lies, links followed), telling `messages` when it has to wait for the
    // archive the user named `shown`. Raises "Megszakítva!" when an
    // interrupt ends the wait and, when the lock file cannot be made, what
    // the temporary archive beside it would raise: "Nem tudom megnyitni az
    // ideiglenes fájlt.".
    void take(const std::string& archive_path, const char* shown, arc_messages* messages);
    // Lets go of the archive file's lock before it is replaced by a move.
    void before_move() { file_lock_.release(); }
    // Lets go of both.
    void release();

private:
    platform::detail::lock_file name_lock_;
    platform::detail::lock_file file_lock_;
};

// The lock file's path for an archive.
std::string archive_lock_path(const std::string& archive_path);

}  // namespace detail
}  // namespace velkor
