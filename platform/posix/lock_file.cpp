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
    bool own;          // a lock file of its own, removed on release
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

// A file to lock itself: read only, and never waiting for a writer should
// a named pipe stand there (which is then refused, as anything but a file).
int open_existing(const std::string& path) {
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0 && errno == EINTR) continue;
        if (fd < 0) return fd;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
}

bool no_locks_here(int error) { return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP; }

// Whether the descriptor still is the file at the path (the link itself for
// a lock file of our own, the file it leads to otherwise): the holder before
// removes its lock file when it lets go, and an archive is replaced by its
// new version; a lock on a file no longer there keeps out nobody who opens
// the path afresh.
bool still_at_path(int fd, const std::string& path, bool own) {
    struct stat held {}, named {};
    const int found = own ? ::lstat(path.c_str(), &named) : ::stat(path.c_str(), &named);
    return ::fstat(fd, &held) == 0 && found == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

lock_file::lock_file() = default;

lock_file::~lock_file() { release(); }

lock_file::outcome lock_file::acquire(const char* path, const std::function<void()>& on_wait) {
    return take(path, true, on_wait);
}

lock_file::outcome lock_file::acquire_file(const char* path, const std::function<void()>& on_wait) {
    return take(path, false, on_wait);
}

lock_file::outcome lock_file::take(const char* path, bool own, const std::function<void()>& on_wait) {
    release();
    const std::string native = native_path(path);
    bool told = false;
    for (;;) {
        const int fd = own ? open_lock(native) : open_existing(native);
        if (fd < 0) return !own && errno == ENOENT ? outcome::missing : outcome::failed;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (no_locks_here(errno)) {
                held_.reset(new held_file{fd, native, own});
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
        if (still_at_path(fd, native, own)) {
            held_.reset(new held_file{fd, native, own});
            return outcome::held;
        }
        ::close(fd);
    }
}

void lock_file::release() {
    if (!held_) return;
    // Removed while still locked, so that a waiter that gets the lock next
    // sees that it holds a removed file and opens the path again.
    if (held_->own) ::unlink(held_->path.c_str());
    ::close(held_->fd);
    held_.reset();
}

}  // namespace velkor::platform::detail
