// Disk files on POSIX, keeping the Windows rules that platform/file.h states.
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/posix/native_path.h"

namespace velkor::platform {

// One open file: the descriptor, the access the caller asked for (the
// descriptor may allow more, see open), and the ranges this handle locked.
struct file_object {
    struct range {
        std::uint64_t offset;
        std::uint64_t length;
    };

    int fd = -1;
    bool regular = false;  // a disk file: locks apply, reads fill the count
    bool readable = false;
    bool writable = false;
    bool delete_on_close = false;
    std::string path;
    std::vector<range> locks;
};

namespace {

// Locking and sharing
// -------------------
// Windows locks are exclusive, never re-entrant, and bind a handle, not a
// process; they also keep other handles from reading and writing the bytes.
// POSIX gives us open-file-description locks (F_OFD_SETLK): they belong to
// the descriptor's open file description, so two handles of one process
// conflict as on Windows, they go when the descriptor is closed (or its
// process ends), and a descriptor never conflicts with itself. So:
//
// - a lock is an F_WRLCK taken with F_OFD_SETLK (no waiting). Because an OFD
//   lock merges silently with the same descriptor's own locks, each handle
//   keeps the list of ranges it holds and refuses to lock any of their bytes
//   again, and unlocks only a range it locked, exactly;
// - every read and write first asks (F_OFD_GETLK) whether another
//   description holds a lock on its bytes, and fails if so; bytes inside
//   one of the handle's own locks need no asking;
// - an exclusive lock needs a descriptor open for writing and a shared one a
//   descriptor open for reading, whatever the caller asked for. open
//   therefore opens read and write when the file allows it and keeps the
//   handle to its own access itself. On a file this process may only read,
//   locks fail; on one it may only write, the handle cannot mark its share
//   (below) and only checks the others' marks.
//
// Share modes are marks: shared one-byte locks at offsets far beyond any
// data (2^62 on; locks there are refused to callers), one offset per fact:
//
//   slot_reader        held by every handle with read access
//   slot_writer        held by every handle with write access
//   slot_denies_read   held by every handle opened without FILE_SHARE_READ
//   slot_denies_write  held by every handle opened without FILE_SHARE_WRITE
//
// A new handle first takes its own marks and then looks for the others'
// marks that rule it out (F_OFD_GETLK reports locks of other descriptions
// only): it may not read when someone denies reading, may not write when
// someone denies writing, and may not deny reading (writing) while someone
// reads (writes). On a conflict it closes, which drops its marks. Marking
// before looking means that of two conflicting opens racing each other the
// later one always sees the earlier; at worst both fail, never both succeed.
// A handle with access 0 neither marks nor looks, as on Windows. Sharing of
// deletion is not kept: a POSIX file can always be removed. On a file system
// without locks nobody can hold any: sharing is not kept there, and no bytes
// count as locked.

constexpr off_t share_area = off_t{1} << 62;

enum share_slot : off_t { slot_reader, slot_writer, slot_denies_read, slot_denies_write };

bool set_lock(int fd, short type, off_t offset, off_t length) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = offset;
    request.l_len = length;
    return fcntl(fd, F_OFD_SETLK, &request) == 0;
}

// Whether another open file description holds a lock on any of the bytes.
// A probe that fails finds none (then none can be taken either).
bool locked_by_other(int fd, off_t offset, off_t length) {
    if (length <= 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = offset;
    probe.l_len = length;
    return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool slot_taken_by_other(int fd, share_slot slot) { return locked_by_other(fd, share_area + slot, 1); }

// Whether bytes of a disk file are kept from this handle by another's lock.
// Bytes inside one of this handle's own locks need no asking: the lock is
// exclusive, so no other description holds any of them.
bool kept_from(const file_object& file, off_t offset, std::uint32_t count) {
    if (!file.regular || count == 0) return false;
    const auto start = static_cast<std::uint64_t>(offset);
    for (const auto& held : file.locks)
        if (held.offset <= start && start + count <= held.offset + held.length) return false;
    return locked_by_other(file.fd, offset, count);
}

bool claim_share(int fd, bool can_mark, bool reads, bool writes, std::uint32_t share) {
    const bool shares_read = share & FILE_SHARE_READ;
    const bool shares_write = share & FILE_SHARE_WRITE;
    if (can_mark) {
        const auto mark = [fd](share_slot slot) { return set_lock(fd, F_RDLCK, share_area + slot, 1); };
        if ((reads && !mark(slot_reader)) || (writes && !mark(slot_writer)) ||
            (!shares_read && !mark(slot_denies_read)) || (!shares_write && !mark(slot_denies_write)))
            return errno != EAGAIN && errno != EACCES;  // held by a stranger, or no locks here
    }
    return !((reads && slot_taken_by_other(fd, slot_denies_read)) ||
             (writes && slot_taken_by_other(fd, slot_denies_write)) ||
             (!shares_read && slot_taken_by_other(fd, slot_reader)) ||
             (!shares_write && slot_taken_by_other(fd, slot_writer)));
}

// Opens with read and write if the file allows it (the locks need both, see
// above), else with just the access asked for. A pipe or device gets just
// that always: a named pipe opened for writing too would never come to its
// end, since its reader would be a writer of it as well. So does a handle
// that will never lock (`exact`).
int open_descriptor(const std::string& path, bool reads, bool writes, int creation, mode_t mode, bool exact,
                    int* access_mode) {
    struct stat st {};
    if ((exact || (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))) &&
        (reads || writes)) {
        *access_mode = reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
        return ::open(path.c_str(), *access_mode | creation, mode);
    }
    *access_mode = O_RDWR;
    int fd = ::open(path.c_str(), O_RDWR | creation, mode);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == ETXTBSY || errno == EISDIR) &&
        !(reads && writes)) {
        *access_mode = writes ? O_WRONLY : O_RDONLY;
        fd = ::open(path.c_str(), *access_mode | creation, mode);
    }
    return fd;
}

std::uint32_t low_half(std::uint64_t value) { return static_cast<std::uint32_t>(value); }
std::uint32_t high_half(std::uint64_t value) { return static_cast<std::uint32_t>(value >> 32); }

off_t current_offset(int fd) { return lseek(fd, 0, SEEK_CUR); }

class posix_file_system final : public file_system {
public:
    file_handle open(const char* path, std::uint32_t access, std::uint32_t share, std::uint32_t disposition,
                     std::uint32_t flags) override {
        return open_file(path, access, share, disposition, flags, false);
    }

    file_handle open_for_reading(const char* path, std::uint32_t share, std::uint32_t flags) override {
        return open_file(path, GENERIC_READ, share, OPEN_EXISTING, flags, true);
    }

    bool close(file_handle file) override {
        if (!file) return false;
        if (file->delete_on_close) ::unlink(file->path.c_str());
        const bool closed = ::close(file->fd) == 0;
        delete file;
        return closed;
    }

    bool read(file_handle file, void* buffer, std::uint32_t count, std::uint32_t* done) override {
        *done = 0;
        if (!file || !file->readable) return false;
        if (count == 0) return true;
        if (file->regular && kept_from(*file, current_offset(file->fd), count)) return false;
        return transfer_in(*file, buffer, count, done, -1);
    }

    bool write(file_handle file, const void* buffer, std::uint32_t count, std::uint32_t* done) override {
        *done = 0;
        if (!file || !file->writable) return false;
        if (count == 0) return true;
        if (file->regular && kept_from(*file, current_offset(file->fd), count)) return false;
        return transfer_out(*file, buffer, count, done, -1);
    }

    // pread and pwrite: one call, and the position stays where it was.
    bool read_at(file_handle file, std::uint64_t offset, void* buffer, std::uint32_t count,
                 std::uint32_t* done) override {
        *done = 0;
        if (!file || !file->regular || offset > 0xFFFFFFFEu)
            return file_system::read_at(file, offset, buffer, count, done);
        if (!file->readable) return false;
        if (count == 0) return true;
        if (kept_from(*file, static_cast<off_t>(offset), count)) return false;
        return transfer_in(*file, buffer, count, done, static_cast<off_t>(offset));
    }

    bool write_at(file_handle file, std::uint64_t offset, const void* buffer, std::uint32_t count,
                  std::uint32_t* done) override {
        *done = 0;
        if (!file || !file->regular || offset > 0xFFFFFFFEu)
            return file_system::write_at(file, offset, buffer, count, done);
        if (!file->writable) return false;
        if (count == 0) return true;
        if (kept_from(*file, static_cast<off_t>(offset), count)) return false;
        return transfer_out(*file, buffer, count, done, static_cast<off_t>(offset));
    }

    std::uint32_t seek(file_handle file, std::int32_t distance, std::uint32_t method) override {
        if (!file) return INVALID_SET_FILE_POINTER;
        off_t base = 0;
        if (method == FILE_CURRENT) {
            base = current_offset(file->fd);
        } else if (method == FILE_END) {
            struct stat st {};
            if (fstat(file->fd, &st) != 0) return INVALID_SET_FILE_POINTER;
            base = st.st_size;
        } else if (method != FILE_BEGIN) {
            return INVALID_SET_FILE_POINTER;
        }
        const std::int64_t target = static_cast<std::int64_t>(base) + distance;
        if (base < 0 || target < 0 || target >= INVALID_SET_FILE_POINTER) return INVALID_SET_FILE_POINTER;
        if (lseek(file->fd, static_cast<off_t>(target), SEEK_SET) < 0) return INVALID_SET_FILE_POINTER;
        return static_cast<std::uint32_t>(target);
    }

    std::uint32_t size(file_handle file) override {
        struct stat st {};
        if (!file || fstat(file->fd, &st) != 0) return INVALID_FILE_SIZE;
        return low_half(static_cast<std::uint64_t>(st.st_size));
    }

    bool lock(file_handle file, std::uint64_t offset, std::uint64_t length) override {
        if (!file || !valid_range(offset, length)) return false;
        for (const auto& held : file->locks)
            if (offset < held.offset + held.length && held.offset < offset + length) return false;
        if (!set_lock(file->fd, F_WRLCK, static_cast<off_t>(offset), static_cast<off_t>(length))) return false;
        file->locks.push_back({offset, length});
        return true;
    }

    bool unlock(file_handle file, std::uint64_t offset, std::uint64_t length) override {
        if (!file) return false;
        const auto held = std::find_if(file->locks.begin(), file->locks.end(), [&](const file_object::range& r) {
            return r.offset == offset && r.length == length;
        });
        if (held == file->locks.end()) return false;
        if (!set_lock(file->fd, F_UNLCK, static_cast<off_t>(offset), static_cast<off_t>(length))) return false;
        file->locks.erase(held);
        return true;
    }

    bool flush(file_handle file) override {
        if (!file || !file->writable) return false;
        while (::fsync(file->fd) != 0)
            if (errno != EINTR) return false;
        return true;
    }

    bool information(file_handle file, file_information* info) override {
        struct stat st {};
        if (!file || !info || fstat(file->fd, &st) != 0) return false;
        std::uint32_t attributes = 0;
        if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
        if (S_ISREG(st.st_mode)) attributes |= FILE_ATTRIBUTE_ARCHIVE;
        if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
        const auto slash = file->path.find_last_of('/');
        if (file->path[slash == std::string::npos ? 0 : slash + 1] == '.') attributes |= FILE_ATTRIBUTE_HIDDEN;
        info->attributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
        info->creation_time = to_file_time(st.st_ctim);
        info->last_access_time = to_file_time(st.st_atim);
        info->last_write_time = to_file_time(st.st_mtim);
        info->volume_serial = low_half(static_cast<std::uint64_t>(st.st_dev));
        info->size_high = high_half(static_cast<std::uint64_t>(st.st_size));
        info->size_low = low_half(static_cast<std::uint64_t>(st.st_size));
        info->link_count = static_cast<std::uint32_t>(st.st_nlink);
        info->index_high = high_half(static_cast<std::uint64_t>(st.st_ino));
        info->index_low = low_half(static_cast<std::uint64_t>(st.st_ino));
        return true;
    }

    bool set_size(file_handle file, std::uint64_t size) override {
        if (!file || !file->writable || !file->regular || size > 0xFFFFFFFEu) return false;
        return ftruncate(file->fd, static_cast<off_t>(size)) == 0;
    }

    std::uint32_t type(file_handle file) override {
        struct stat st {};
        if (!file || fstat(file->fd, &st) != 0) return FILE_TYPE_UNKNOWN;
        if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) || S_ISBLK(st.st_mode)) return FILE_TYPE_DISK;
        if (S_ISCHR(st.st_mode)) return FILE_TYPE_CHAR;
        if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return FILE_TYPE_PIPE;
        return FILE_TYPE_UNKNOWN;
    }

private:
    // The reads and writes themselves, at the position (offset -1) or at an
    // offset. A disk file gives every byte up to the end; other files what
    // one read delivers.
    static bool transfer_in(file_object& file, void* buffer, std::uint32_t count, std::uint32_t* done, off_t offset) {
        auto* out = static_cast<char*>(buffer);
        while (*done < count && (file.regular || *done == 0)) {
            const ssize_t got = offset < 0 ? ::read(file.fd, out + *done, count - *done)
                                           : ::pread(file.fd, out + *done, count - *done, offset + *done);
            if (got < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (got == 0) break;  // the end
            *done += static_cast<std::uint32_t>(got);
        }
        return true;
    }

    static bool transfer_out(file_object& file, const void* buffer, std::uint32_t count, std::uint32_t* done,
                             off_t offset) {
        const auto* in = static_cast<const char*>(buffer);
        while (*done < count) {
            const ssize_t put = offset < 0 ? ::write(file.fd, in + *done, count - *done)
                                           : ::pwrite(file.fd, in + *done, count - *done, offset + *done);
            if (put < 0) {
                if (errno == EINTR) continue;
                return false;  // a full disk among others; what was written stays
            }
            *done += static_cast<std::uint32_t>(put);
        }
        return true;
    }

    // open, with `exact` for a handle that gets just the access asked for.
    static file_handle open_file(const char* path, std::uint32_t access, std::uint32_t share,
                                 std::uint32_t disposition, std::uint32_t flags, bool exact) {
        if (!path || !*path) return fail(ENOENT);
        const bool reads = access & GENERIC_READ;
        const bool writes = access & GENERIC_WRITE;
        int creation = 0;
        switch (disposition) {
        case CREATE_NEW: creation = O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS:
        case OPEN_ALWAYS: creation = O_CREAT; break;
        case OPEN_EXISTING: break;
        case TRUNCATE_EXISTING:
            if (!writes) return fail(EINVAL);
            break;
        default: return fail(EINVAL);
        }
        creation |= O_CLOEXEC | O_NOCTTY;  // handles are not inherited, as on Windows
        if (flags & FILE_FLAG_WRITE_THROUGH) creation |= O_DSYNC;
        if (flags & FILE_FLAG_OPEN_REPARSE_POINT) creation |= O_NOFOLLOW;
        const mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

        auto file = new file_object;
        file->path = native_path(path);
        int access_mode = 0;
        file->fd = open_descriptor(file->path, reads, writes, creation, mode, exact, &access_mode);
        if (file->fd < 0) return discard(file);
        struct stat st {};
        if (fstat(file->fd, &st) != 0 || S_ISDIR(st.st_mode)) return discard(file, EISDIR);
        file->regular = S_ISREG(st.st_mode);
        file->readable = reads;
        file->writable = writes;
        file->delete_on_close = flags & FILE_FLAG_DELETE_ON_CLOSE;
        if ((reads || writes) && !claim_share(file->fd, access_mode != O_WRONLY, reads, writes, share))
            return discard(file, EBUSY);
        // Emptied only now: a sharing conflict must leave the file as it was.
        const bool empties = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
        if (empties && S_ISREG(st.st_mode) && st.st_size != 0 && ftruncate(file->fd, 0) != 0)
            return discard(file);
        return file;
    }

    static file_handle fail(int error) {
        errno = error;
        return nullptr;
    }

    static file_handle discard(file_object* file, int error = 0) {
        if (!error) error = errno;
        if (file->fd >= 0) ::close(file->fd);
        delete file;
        return fail(error);
    }

    // Callers' locks stay below the share marks and never wrap.
    static bool valid_range(std::uint64_t offset, std::uint64_t length) {
        const auto limit = static_cast<std::uint64_t>(share_area);
        return length != 0 && offset < limit && length <= limit - offset;
    }
};

}  // namespace

file_system& system_file_system() {
    static posix_file_system system;
    return system;
}

}  // namespace velkor::platform
