// The new archive of a command that changes one (A, R, D): written to a
// temporary file beside the archive and moved over it only when complete, so
// the old archive is never lost. While the file exists, an exit handler
// knows its name and removes it should the process end with the command
// unfinished.
#pragma once
#include <string>

#include "archive/arc_stream.h"

namespace velkor::detail {

class temp_archive {
public:
    temp_archive() = default;
    // Removes the file unless it was moved over the archive.
    ~temp_archive();
    temp_archive(const temp_archive&) = delete;
    temp_archive& operator=(const temp_archive&) = delete;

    // Creates the temporary file beside the archive; raises "Nem tudom
    // megnyitni az ideiglenes fájlt." when it cannot be made.
    void create(const char* archive_path);
    bool exists() const { return !path_.empty(); }
    arc_stream& stream() { return stream_; }

    // Writes the end mark and closes the file; raises "Írási hiba!" when any
    // write or the close failed. The old archive must be closed before
    // replace (Windows cannot replace a file that is open).
    void finish();
    // Moves the finished file over the archive; raises "Írási hiba!" when
    // that fails (the archive then stays as it was).
    void replace(const char* archive_path);
    // The same for an archive with more names than one (hard links), which a
    // move would split: the bytes are copied over the archive itself, after
    // a copy of the old ones beside it, which is put back should the copy
    // fail ("Írási hiba!").
    void replace_in_place(const char* archive_path);
    // Closes and removes the file.
    void discard();

private:
    arc_stream stream_;
    std::string path_;
};

}  // namespace velkor::detail
