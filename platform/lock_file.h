// A lock that lets one holder at a time, in any process, do a piece of work
// (the archiver's update of one archive): an exclusive lock on a small file
// of its own, or on an existing file itself. The system drops the lock when
// its holder ends, however it ends, so a holder that was killed blocks
// nobody; a lock file of its own is made when missing and removed on
// release, and one left behind by a killed holder is taken over by the
// next. Two handles conflict even within one process.
//
// Paths are Windows-1250 texts. The lock itself is the system's (flock on
// POSIX, LockFileEx on Windows), not the file_system layer's, so that it can
// wait.
#pragma once
#include <functional>
#include <memory>

namespace velkor::platform::detail {

class lock_file {
public:
    enum class outcome {
        held,         // the lock is ours until release() or the destructor
        interrupted,  // an interrupt (platform/terminal.h) came while waiting
        failed,       // the file cannot be made or opened
        missing,      // acquire_file: there is no file at the path
    };

    lock_file();
    ~lock_file();  // releases
    lock_file(const lock_file&) = delete;
    lock_file& operator=(const lock_file&) = delete;

    // Takes the lock of the file `path`, waiting for as long as another
    // holder keeps it; `on_wait` is called once before the first wait. On a
    // file system that has no locks the lock counts as held.
    outcome acquire(const char* path, const std::function<void()>& on_wait);
    // Takes the lock of the existing regular file at `path` itself (links
    // followed), whatever name it is reached by: two holders through two
    // hard links, or a link and the file, exclude each other. The file is
    // never changed, made or removed; its bytes stay free to read and write.
    // When the path leads to another file once the lock is had (the file was
    // replaced meanwhile), the lock of that one is taken instead. On Windows
    // the held file cannot be replaced by a move: release it first.
    outcome acquire_file(const char* path, const std::function<void()>& on_wait);
    // Removes a lock file of its own (not a file locked by acquire_file) and
    // lets the next holder in. Nothing when not held.
    void release();

private:
    outcome take(const char* path, bool own, const std::function<void()>& on_wait);

    struct held_file;  // the open file and its path, while held
    std::unique_ptr<held_file> held_;
};

}  // namespace velkor::platform::detail
