// Whole-file and folder operations with the Windows meaning on every build.
// Paths are Windows-1250 texts; on POSIX "\" and "/" both separate folders
// and names go to the file system as UTF-8.
//
// Each call either does all of its work or reports failure; none shows a
// message, and none blocks beyond the file system's own work. There is no
// error code beyond the boolean: callers of this library only ask whether an
// operation succeeded.
#pragma once
#include <cstdint>
#include <string>

namespace velkor::platform {

// Copies a file's bytes, attributes and last-write time to target, replacing
// a target that exists (CopyFileA with overwriting). Fails, leaving an
// existing target as it was, when the source is not a file, when the target
// is read-only or a folder, and when source and target are the same file. A
// copy that fails half-way removes what it wrote.
bool copy_file(const char* source, const char* target);

// Renames or moves a file or folder (MoveFileA). Fails when the target
// exists; never replaces anything. A file moves across file systems by
// copying and then deleting the source; a folder only within one.
bool move_file(const char* source, const char* target);

// Deletes a file (DeleteFileA). Fails for folders and for read-only files.
bool delete_file(const char* path);

// Removes the symbolic link at path itself, never what it points to (a
// dangling link too). False when path is no link (a file or folder there is
// left alone) or when the link could not be removed.
bool remove_link(const char* path);

// What stands at a path, looked at without opening it (a named pipe opened
// would wait for a writer) and without following a symbolic link there.
enum class path_kind {
    none,    // nothing, or nothing this process may see
    file,    // a regular file
    folder,
    link,    // a symbolic link (on Windows any reparse point), dangling or not
    other,   // a named pipe, a device, a socket: not a file to read or replace
};
path_kind kind_of(const char* path);

// Whether this process may write the existing file at `path` as the system
// decides it (POSIX access(W_OK) with the effective IDs; on Windows an open
// for writing that is not denied), which the read-only attribute alone does
// not tell: a file of another user, an access list, a read-only mount.
bool may_write(const char* path);

// Creates one folder (CreateDirectoryA, default security). Fails when the
// path exists or its parent does not.
bool create_folder(const char* path);

// Removes an empty folder (RemoveDirectoryA).
bool remove_folder(const char* path);

// Sets a file's or folder's attributes (SetFileAttributesA). On POSIX only
// FILE_ATTRIBUTE_READONLY has an effect: with it the write permissions are taken away,
// without it the owner may write again; the other attributes are accepted and
// have no effect (a hidden name is one that begins with '.'). Fails when the
// path does not exist.
bool set_attributes(const char* path, std::uint32_t attributes);

// Sets the label of the volume whose root folder is given (SetVolumeLabelA).
// POSIX file systems have no label that a user program may set: always fails.
bool set_volume_label(const char* root, const char* label);

// The process's current folder (GetCurrentDirectoryA): an absolute path that
// ends in a separator only at a root ("C:\", "/"). Empty when it cannot be
// read. POSIX gives "/" separators.
std::string current_folder();

// Changes the process's current folder (SetCurrentDirectoryA).
bool set_current_folder(const char* path);

// Free space of a volume in the Windows shape (GetDiskFreeSpaceA): free
// bytes available to this user = sectors_per_cluster * bytes_per_sector *
// free_clusters. On POSIX the counts are scaled so that they fit 32 bits; the
// product stays exact to within one cluster.
struct disk_space {
    std::uint32_t sectors_per_cluster;
    std::uint32_t bytes_per_sector;
    std::uint32_t free_clusters;
    std::uint32_t total_clusters;
};

// root: the volume's root folder, or null for the volume of the current
// folder. Returns false, leaving out unchanged, when the volume is unknown.
bool disk_free_space(const char* root, disk_space& out);

}  // namespace velkor::platform
