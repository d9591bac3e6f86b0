// The lock of platform/lock_file.h on Windows: LockFileEx on a handle of the
// lock file, which every holder and waiter opens sharing deletion, so that
// the holder can remove the file while others wait on it. A removed file
// lingers until its last handle closes and cannot be opened meanwhile; a
// waiter that then gets the lock finds the path no longer leads to its file
// and opens it again. The wait polls, so that an interrupt (caught on a
// thread of the runtime's) ends it.
#include "platform/lock_file.h"

#include <windows.h>

#include <string>

#include "platform/terminal.h"

namespace velkor::platform::detail {

struct lock_file::held_file {
    HANDLE handle;
    std::string path;
    bool own;  // a lock file of its own, removed on release
};

namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The locked byte lies far beyond any data, so that nobody reading the file
// trips over it (a file locked itself is read and written meanwhile).
constexpr DWORD lock_offset_high = 0x40000000;
constexpr DWORD poll_ms = 20;
// A file removed by a holder can be opened again as soon as its waiters
// have let go of it; this many tries (polls) cover that.
constexpr int removed_file_tries = 500;

bool try_lock(HANDLE file) {
    OVERLAPPED at{};
    at.OffsetHigh = lock_offset_high;
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

bool same_file(HANDLE held, const std::string& path) {
    BY_HANDLE_FILE_INFORMATION ours{}, named{};
    const HANDLE probe = CreateFileA(path.c_str(), 0, share_all, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(held, &ours) && GetFileInformationByHandle(probe, &named);
    CloseHandle(probe);
    return ok && ours.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
           ours.nFileIndexHigh == named.nFileIndexHigh && ours.nFileIndexLow == named.nFileIndexLow;
}

HANDLE open_lock(const char* path, bool own) {
    const HANDLE file = CreateFileA(path, GENERIC_READ | (own ? GENERIC_WRITE : 0), share_all, nullptr,
                                    own ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE || own || GetFileType(file) == FILE_TYPE_DISK) return file;
    CloseHandle(file);
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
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
    bool told = false;
    int removed_tries = 0;
    for (;;) {
        const HANDLE file = open_lock(path, own);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (!own && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) return outcome::missing;
            // Access is denied to a file whose removal is pending.
            if (!own || error != ERROR_ACCESS_DENIED || ++removed_tries > removed_file_tries) return outcome::failed;
            if (interrupted()) return outcome::interrupted;
            Sleep(poll_ms);
            continue;
        }
        if (!try_lock(file)) {
            const DWORD error = GetLastError();
            if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
                CloseHandle(file);
                return outcome::failed;
            }
            if (!told && on_wait) on_wait();
            told = true;
            while (!try_lock(file)) {
                if (interrupted()) {
                    CloseHandle(file);
                    return outcome::interrupted;
                }
                Sleep(poll_ms);
            }
        }
        if (same_file(file, path)) {
            held_.reset(new held_file{file, path, own});
            return outcome::held;
        }
        CloseHandle(file);
    }
}

void lock_file::release() {
    if (!held_) return;
    if (held_->own) DeleteFileA(held_->path.c_str());
    CloseHandle(held_->handle);
    held_.reset();
}

}  // namespace velkor::platform::detail
