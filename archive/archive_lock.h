// The lock that lets one command at a time, in any process, change one
// archive: held from before the archive is read until its new version is in
// place, so that a second command waits and then works on the first one's
// result. It is a small file beside the archive, named after it
// ("~arc" and 16 hexadecimal digits, ".lck"), removed when the command ends.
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
    // archive the user named `shown`. Raises
    // "Megszakítva!" when an interrupt ends the wait and, when the lock file
    // cannot be made, what the temporary archive beside it would raise:
    // "Nem tudom megnyitni az ideiglenes fájlt.".
    void take(const std::string& archive_path, const char* shown, arc_messages* messages);

private:
    platform::detail::lock_file lock_;
};

// The lock file's path for an archive.
std::string archive_lock_path(const std::string& archive_path);

}  // namespace detail
}  // namespace velkor
