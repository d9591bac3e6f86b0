// Disk files as the library needs them of an operating system: open with a
// Windows access, sharing and creation disposition, read and write at the
// current position, seek, size, exclusive byte-range locks, information and
// type, close.
//
// Both builds keep the Windows rules, so that a program behaves the same on
// either:
// - sharing: a handle opened without FILE_SHARE_WRITE keeps every other
//   handle (in any process) from opening the file for writing, and cannot be
//   opened while another handle has it open for writing; the same for
//   FILE_SHARE_READ and reading. A handle opened with access 0 (only to ask
//   for information) takes no part in sharing;
// - locks are exclusive and never wait; a locked range cannot be locked again
//   by any handle, the locking one included, and other handles can neither
//   read nor write its bytes until it is unlocked or its handle closed (the
//   end of a process closes its handles). Wine, unlike Windows, lets other
//   handles read and write locked bytes;
// - paths are Windows-1250 text; '\' and '/' both separate folders.
//
// Every call goes through the current file_system (below), so a test can put
// a fault-injecting layer in front of the operating system (tests/support/file_faults.h).
// Threads: the system's file services may be called from several threads at
// once, each on handles of its own (the archiver compresses members on
// several). Installing a layer is not synchronised: do it while no other
// thread uses the files.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_constants.h"

namespace velkor::platform {

// An open file; null means none. On Windows it is the system's HANDLE.
struct file_object;
using file_handle = file_object*;

// What file_information reports, in the layout of Windows'
// BY_HANDLE_FILE_INFORMATION.
struct file_information {
    std::uint32_t attributes;  // FILE_ATTRIBUTE_* bits
    file_time creation_time;
    file_time last_access_time;
    file_time last_write_time;
    std::uint32_t volume_serial;
    std::uint32_t size_high;
    std::uint32_t size_low;
    std::uint32_t link_count;
    std::uint32_t index_high;  // the volume serial and the index name the file
    std::uint32_t index_low;
};
static_assert(sizeof(file_information) == 52);

// Whether two informations describe one file (reached by two names, links
// or letter cases): the same volume and index.
inline bool same_file(const file_information& a, const file_information& b) {
    return a.volume_serial == b.volume_serial && a.index_high == b.index_high && a.index_low == b.index_low;
}

// The file services as one replaceable table. Results follow Windows: true
// or a value for success, false, null or 0xFFFFFFFF for failure.
class file_system {
public:
    virtual ~file_system() = default;

    // Opens or creates `path`. `access` is GENERIC_READ and/or GENERIC_WRITE
    // (0: information only); `share` the FILE_SHARE_* bits that other handles
    // may use while this one is open; `disposition` CREATE_NEW ..
    // TRUNCATE_EXISTING; `flags` FILE_ATTRIBUTE_* for a file this creates and
    // FILE_FLAG_* (WRITE_THROUGH and DELETE_ON_CLOSE change behaviour, the
    // others are hints; with OPEN_REPARSE_POINT a symbolic link at the path
    // is never followed: on POSIX the open fails on one, Windows opens the
    // link itself). The position starts at 0. On failure returns null and
    // nothing was created or emptied because of a sharing conflict. A folder
    // cannot be opened.
    virtual file_handle open(const char* path, std::uint32_t access, std::uint32_t share,
                             std::uint32_t disposition, std::uint32_t flags) = 0;

    // Opens an existing file for reading and nothing else, as a viewer
    // reads a document: the handle never has write access, not even for a
    // moment, so a file on read-only media opens at once and a watcher of
    // the file sees it read, not written. The caller takes no locks on it
    // (on POSIX open asks for write access too, which the locks need; this
    // does not, and its locks fail). `share` and `flags` as for open. The
    // default opens with GENERIC_READ and OPEN_EXISTING.
    virtual file_handle open_for_reading(const char* path, std::uint32_t share, std::uint32_t flags);

    // Closes the handle, releasing its locks and its share of the file. The
    // handle is invalid afterwards, whatever the result.
    virtual bool close(file_handle file) = 0;

    // Reads up to `count` bytes at the position and advances it by the number
    // read, stored in `*done`. From a disk file it reads `count` bytes unless
    // the end comes first; at or beyond the end it succeeds with 0. Fails on a
    // handle without read access and when the bytes touch a range another
    // handle has locked (then nothing is read).
    virtual bool read(file_handle file, void* buffer, std::uint32_t count, std::uint32_t* done) = 0;

    // Writes `count` bytes at the position (the file grows as needed) and
    // advances it by the number written, stored in `*done`. On failure `*done`
    // may be less than `count` and those bytes are written (a full disk).
    // Fails on a handle without write access and on bytes another handle has
    // locked (then nothing is written).
    virtual bool write(file_handle file, const void* buffer, std::uint32_t count, std::uint32_t* done) = 0;

    // Moves the position by `distance` from FILE_BEGIN, FILE_CURRENT or
    // FILE_END and returns the new position. A position beyond the end is
    // allowed. Fails (0xFFFFFFFF, position unchanged) when the new position
    // would be negative or need more than 32 bits.
    virtual std::uint32_t seek(file_handle file, std::int32_t distance, std::uint32_t method) = 0;

    // The file's size in bytes, its low 32 bits; 0xFFFFFFFF on failure.
    virtual std::uint32_t size(file_handle file) = 0;

    // Locks `length` bytes from `offset` for this handle: at once or not at
    // all, never waiting. Fails when any of the bytes is already locked, by
    // this handle or another, in this process or another, and for a length
    // of 0 (whose meaning differs between Windows and Wine).
    virtual bool lock(file_handle file, std::uint64_t offset, std::uint64_t length) = 0;

    // Unlocks a range that this handle locked with exactly this offset and
    // length; anything else fails and changes nothing.
    virtual bool unlock(file_handle file, std::uint64_t offset, std::uint64_t length) = 0;

    // Waits until the file's data written so far is on the disk itself
    // (fsync, FlushFileBuffers), so that it outlasts a crash of the system
    // too. Fails on a handle without write access.
    virtual bool flush(file_handle file) = 0;

    // Fills `*info`; on failure `*info` is unspecified.
    virtual bool information(file_handle file, file_information* info) = 0;

    // FILE_TYPE_DISK, _CHAR, _PIPE, or FILE_TYPE_UNKNOWN (also on failure).
    virtual std::uint32_t type(file_handle file) = 0;

    // Makes the disk file `size` bytes long (below 2^32), cutting it or
    // growing it with zero bytes (SetEndOfFile). Fails, changing nothing, on
    // a handle without write access. Where the position is afterwards,
    // callers may not rely on.
    virtual bool set_size(file_handle file, std::uint64_t size) = 0;

    // read and write at `offset` (below 2^32), as a seek there followed by
    // the read or write does, in one call where the system has one. Where
    // the position is afterwards, callers may not rely on. The default is
    // that seek and that read or write.
    virtual bool read_at(file_handle file, std::uint64_t offset, void* buffer, std::uint32_t count,
                         std::uint32_t* done);
    virtual bool write_at(file_handle file, std::uint64_t offset, const void* buffer, std::uint32_t count,
                          std::uint32_t* done);
};

// The operating system's own file services.
file_system& system_file_system();

// The services the library calls: the system's unless a layer is installed.
file_system& current_file_system();

// Installs `layer` in front for its own lifetime; the one before comes back
// at the end. Layers nest.
class scoped_file_system {
public:
    explicit scoped_file_system(file_system& layer);
    ~scoped_file_system();
    scoped_file_system(const scoped_file_system&) = delete;
    scoped_file_system& operator=(const scoped_file_system&) = delete;

private:
    file_system* previous_;
};

// The calls of the current file system, as the library writes them.
inline file_handle file_open(const char* path, std::uint32_t access, std::uint32_t share,
                             std::uint32_t disposition, std::uint32_t flags) {
    return current_file_system().open(path, access, share, disposition, flags);
}
inline file_handle file_open_for_reading(const char* path, std::uint32_t share, std::uint32_t flags) {
    return current_file_system().open_for_reading(path, share, flags);
}
inline bool file_close(file_handle file) { return current_file_system().close(file); }
inline bool file_read(file_handle file, void* buffer, std::uint32_t count, std::uint32_t* done) {
    return current_file_system().read(file, buffer, count, done);
}
inline bool file_write(file_handle file, const void* buffer, std::uint32_t count, std::uint32_t* done) {
    return current_file_system().write(file, buffer, count, done);
}
inline std::uint32_t file_seek(file_handle file, std::int32_t distance, std::uint32_t method) {
    return current_file_system().seek(file, distance, method);
}
inline std::uint32_t file_size(file_handle file) { return current_file_system().size(file); }
inline bool file_lock(file_handle file, std::uint64_t offset, std::uint64_t length) {
    return current_file_system().lock(file, offset, length);
}
inline bool file_unlock(file_handle file, std::uint64_t offset, std::uint64_t length) {
    return current_file_system().unlock(file, offset, length);
}
inline bool file_flush(file_handle file) { return current_file_system().flush(file); }
inline bool file_info(file_handle file, file_information* info) {
    return current_file_system().information(file, info);
}
inline std::uint32_t file_type(file_handle file) { return current_file_system().type(file); }
inline bool file_set_size(file_handle file, std::uint64_t size) { return current_file_system().set_size(file, size); }
inline bool file_read_at(file_handle file, std::uint64_t offset, void* buffer, std::uint32_t count,
                         std::uint32_t* done) {
    return current_file_system().read_at(file, offset, buffer, count, done);
}
inline bool file_write_at(file_handle file, std::uint64_t offset, const void* buffer, std::uint32_t count,
                          std::uint32_t* done) {
    return current_file_system().write_at(file, offset, buffer, count, done);
}

// The operating system's form of a library path: on POSIX the Windows-1250
// text becomes UTF-8 and '\' becomes '/'; on Windows it is unchanged.
std::string native_path(std::string_view path);

}  // namespace velkor::platform
