// A file of the archiver's own beside another: the new archive beside the
// archive, a member's file beside the name it is to take, the copy of an
// archive rewritten in place. Its name is random ("~arc", 16 hexadecimal
// digits, ".tmp"), so no other process guesses it, and while it exists an
// exit handler knows it and removes it should the process end with the work
// unfinished; once moved into its place or discarded it is forgotten.
#pragma once
#include <string>

#include "archive/arc_stream.h"

namespace velkor::detail {

class temp_beside {
public:
    temp_beside() = default;
    // Removes the file unless it was moved into its place.
    ~temp_beside();
    temp_beside(const temp_beside&) = delete;
    temp_beside& operator=(const temp_beside&) = delete;

    // Creates the file, open for writing, in the folder of `beside` (the
    // current folder when it names none); false when none can be made.
    bool create(const char* beside);
    bool exists() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    arc_stream& stream() { return stream_; }

    // Moves the file (closed) to `target` in one step, replacing a file
    // there (platform::replace_file); false, and it is still here, when that
    // fails.
    bool put_in_place(const char* target);
    // Closes and removes the file.
    void discard();

private:
    arc_stream stream_;
    std::string path_;
};

// Copies the whole file `from` over `to` (created, or emptied when it
// exists); with `durable` its bytes are on the disk itself before it
// returns (platform::file_flush). False when any of it fails.
bool copy_file_bytes(const char* from, const char* to, bool durable);

}  // namespace velkor::detail
