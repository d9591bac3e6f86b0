// The lock of platform/lock_file.h on POSIX: flock, which belongs to the open
// file description (two opens conflict, in one process too) and works on a
// descriptor opened for reading only, so a lock file that another user made
// serves as well.
#include "platform/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file.h"
#include "platform/terminal.h"

namespace velkor::platform::detail {

struct lock_file::held_file {
    int fd;
    std::string path;  // native
};

namespace {

int open_lock(const std::string& path) {
    for (;;) {
        // Never through a link: the lock file is ours or nobody's.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

bool no_locks_here(int error) { return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP; }

// Whether the descriptor still is the file at the path: the holder before
// removes the file when it lets go, and a lock on a removed file keeps out
// nobody who opens the path afresh.
bool still_at_path(int fd, const std::string& path) {
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace

lock_file::lock_file() = default;

lock_file::~lock_file() { release(); }

lock_file::outcome lock_file::acquire(const char* path, const std::function<void()>& on_wait) {
    release();
    const std::string native = native_path(path);
    bool told = false;
    for (;;) {
        const int fd = open_lock(native);
        if (fd < 0) return outcome::failed;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (no_locks_here(errno)) {
                held_.reset(new held_file{fd, native});
                return outcome::held;
            }
            if (errno != EWOULDBLOCK) {
                ::close(fd);
                return outcome::failed;
            }
            if (!told && on_wait) on_wait();
            told = true;
            // A caught interrupt breaks into the wait (no SA_RESTART).
            while (::flock(fd, LOCK_EX) != 0) {
                if (errno != EINTR || interrupted()) {
                    const bool by_interrupt = errno == EINTR;
                    ::close(fd);
                    return by_interrupt ? outcome::interrupted : outcome::failed;
                }
            }
        }
        if (still_at_path(fd, native)) {
            held_.reset(new held_file{fd, native});
            return outcome::held;
        }
        ::close(fd);
    }
}

void lock_file::release() {
    if (!held_) return;
    // Removed while still locked, so that a waiter that gets the lock next
    // sees that it holds a removed file and opens the path again.
    ::unlink(held_->path.c_str());
    ::close(held_->fd);
    held_.reset();
}

}  // namespace velkor::platform::detail
