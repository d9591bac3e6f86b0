// The new archive of a command that changes one (A, R, D): written to a
// temporary file beside the archive (temp_beside) and put in its place only
// when complete, so the old archive is never lost, however the process ends.
#pragma once
#include <string>

#include "archive/arc_stream.h"
#include "archive/temp_beside.h"
#include "platform/file.h"

namespace velkor::detail {

class temp_archive {
public:
    // Creates the temporary file beside the archive, with the archive's
    // owner and rights; raises "Nem tudom megnyitni az ideiglenes fájlt."
    // when it cannot be made.
    void create(const char* archive_path);
    bool exists() const { return file_.exists(); }
    arc_stream& stream() { return file_.stream(); }

    // Writes the end mark and closes the file; raises "Írási hiba!" when any
    // write or the close failed. The old archive must be closed before
    // replace (Windows cannot replace a file that is open).
    void finish();
    // Moves the finished file over the archive in one step; raises "Írási
    // hiba!" when that fails (the archive then stays as it was).
    void replace(const char* archive_path);
    // The same for an archive with more names than one (hard links), which a
    // move would split (`file` is its identity): the bytes are copied over
    // the archive itself, after a backup of the old ones (archive_backup),
    // which is put back should the copy fail ("Írási hiba!") and which the
    // next command puts back should the process be killed meanwhile.
    void replace_in_place(const char* archive_path, const platform::file_information& file);
    // Closes and removes the file.
    void discard() { file_.discard(); }

private:
    temp_beside file_;
};

}  // namespace velkor::detail
