// Whole-file and folder operations on Windows: the system's own calls.
#include <windows.h>

#include "platform/file_ops.h"

namespace velkor::platform {

bool copy_file(const char* source, const char* target) { return ::CopyFileA(source, target, FALSE) != 0; }

bool move_file(const char* source, const char* target) { return ::MoveFileA(source, target) != 0; }

bool delete_file(const char* path) { return ::DeleteFileA(path) != 0; }

// A link to a folder is removed as a folder, one to a file as a file.
bool remove_link(const char* path) {
    const DWORD attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? ::RemoveDirectoryA(path) != 0 : ::DeleteFileA(path) != 0;
}

// A device name ("nul", "con", "com1") is no file on disk: only an open
// handle tells what it is.
path_kind kind_of(const char* path) {
    const DWORD attributes = ::GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return path_kind::link;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return path_kind::folder;
    }
    const HANDLE probe = ::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return attributes == INVALID_FILE_ATTRIBUTES ? path_kind::none : path_kind::file;
    const DWORD type = ::GetFileType(probe);
    ::CloseHandle(probe);
    return type == FILE_TYPE_DISK ? path_kind::file : path_kind::other;
}

bool may_write(const char* path) {
    const HANDLE probe = ::CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(probe);
        return true;
    }
    // Another program holding it open without sharing is no refusal of
    // the right to write.
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

bool create_folder(const char* path) { return ::CreateDirectoryA(path, nullptr) != 0; }

bool remove_folder(const char* path) { return ::RemoveDirectoryA(path) != 0; }

bool set_attributes(const char* path, std::uint32_t attributes) {
    return ::SetFileAttributesA(path, attributes) != 0;
}

bool set_volume_label(const char* root, const char* label) { return ::SetVolumeLabelA(root, label) != 0; }

std::string current_folder() {
    // The folder may change length between the two calls only through
    // another thread; the loop takes the new size then.
    for (;;) {
        const DWORD needed = ::GetCurrentDirectoryA(0, nullptr);
        if (needed == 0) return {};
        std::string buffer(needed, '\0');
        const DWORD got = ::GetCurrentDirectoryA(needed, buffer.data());
        if (got == 0) return {};
        if (got < needed) {
            buffer.resize(got);
            return buffer;
        }
    }
}

bool set_current_folder(const char* path) { return ::SetCurrentDirectoryA(path) != 0; }

bool disk_free_space(const char* root, disk_space& out) {
    DWORD sectors = 0, bytes = 0, free_clusters = 0, total = 0;
    if (!::GetDiskFreeSpaceA(root, &sectors, &bytes, &free_clusters, &total)) return false;
    out = {sectors, bytes, free_clusters, total};
    return true;
}

}  // namespace velkor::platform
