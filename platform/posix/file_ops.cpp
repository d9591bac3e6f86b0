// Whole-file and folder operations on POSIX with the Windows meaning.
//
// Read-only is the absence of the owner's write permission, checked from the
// mode bits rather than left to the kernel, so that a process running as
// root sees the same refusals as everyone else (and as Windows).
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/dir_search.h"
#include "platform/file_ops.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/native_path.h"

namespace velkor::platform {
namespace {

constexpr mode_t write_bits = S_IWUSR | S_IWGRP | S_IWOTH;

bool read_only(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

bool copy_bytes(int from, int to) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!write_all(to, std::string_view(buffer, static_cast<size_t>(n)))) return false;
    }
}

bool copy_native(const std::string& source, const std::string& target) {
    const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    struct stat src {};
    if (::fstat(from, &src) != 0 || !S_ISREG(src.st_mode)) {
        ::close(from);
        return false;
    }
    struct stat dst {};
    const bool existed = ::stat(target.c_str(), &dst) == 0;
    if (existed && (!S_ISREG(dst.st_mode) || read_only(dst) ||
                    (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino))) {
        ::close(from);
        return false;
    }
    // The copy takes the source's permissions; it is written before it is
    // made read-only, so a read-only source copies too.
    const int to = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (to < 0) {
        ::close(from);
        return false;
    }
    bool ok = copy_bytes(from, to);
    if (ok) {
        const struct timespec times[2] = {src.st_atim, src.st_mtim};
        ::futimens(to, times);
        ok = ::fchmod(to, src.st_mode & 0777) == 0;  // permission bits only: no set-user-ID comes with a copy
    }
    ok = ::close(to) == 0 && ok;
    ::close(from);
    if (!ok) ::unlink(target.c_str());
    return ok;
}

}  // namespace

bool copy_file(const char* source, const char* target) {
    return copy_native(native_path(source), native_path(target));
}

bool move_file(const char* source, const char* target) {
    const std::string from = native_path(source), to = native_path(target);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    struct stat st {};
    if (errno == EINVAL) {
        // The file system cannot refuse to replace: ask first.
        if (::lstat(to.c_str(), &st) == 0) return false;
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    if (errno != EXDEV) return false;
    // Another file system: files move as copy and delete, folders do not.
    if (::lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (::lstat(to.c_str(), &st) == 0) return false;
    if (!copy_native(from, to)) return false;
    if (::unlink(from.c_str()) != 0) {
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

bool delete_file(const char* path) {
    const std::string p = native_path(path);
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    if (!S_ISLNK(st.st_mode) && read_only(st)) return false;
    return ::unlink(p.c_str()) == 0;
}

bool remove_link(const char* path) {
    const std::string p = native_path(path);
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(p.c_str()) == 0;
}

path_kind kind_of(const char* path) {
    struct stat st {};
    if (::lstat(native_path(path).c_str(), &st) != 0) return path_kind::none;
    if (S_ISREG(st.st_mode)) return path_kind::file;
    if (S_ISDIR(st.st_mode)) return path_kind::folder;
    if (S_ISLNK(st.st_mode)) return path_kind::link;
    return path_kind::other;
}

bool may_write(const char* path) { return ::faccessat(AT_FDCWD, native_path(path).c_str(), W_OK, AT_EACCESS) == 0; }

bool create_folder(const char* path) { return ::mkdir(native_path(path).c_str(), 0777) == 0; }

bool remove_folder(const char* path) { return ::rmdir(native_path(path).c_str()) == 0; }

bool set_attributes(const char* path, std::uint32_t attributes) {
    const std::string p = native_path(path);
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~write_bits;
    else
        mode |= S_IWUSR;
    return mode == (st.st_mode & 07777) || ::chmod(p.c_str(), mode) == 0;
}

bool set_volume_label(const char*, const char*) { return false; }

std::string current_folder() {
    std::string buffer(PATH_MAX, '\0');
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) return {};
    buffer.resize(buffer.find('\0'));
    return library_name(buffer);
}

bool set_current_folder(const char* path) { return ::chdir(native_path(path).c_str()) == 0; }

bool disk_free_space(const char* root, disk_space& out) {
    struct statvfs fs {};
    if (::statvfs(root ? native_path(root).c_str() : ".", &fs) != 0) return false;
    std::uint64_t unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    std::uint64_t free_units = fs.f_bavail, total_units = fs.f_blocks;
    std::uint64_t sectors = 1;
    // Larger clusters until the counts fit the Windows fields.
    while (total_units > UINT32_MAX || free_units > UINT32_MAX) {
        sectors *= 2;
        free_units /= 2;
        total_units /= 2;
    }
    while (unit > UINT32_MAX) {
        unit /= 2;
        sectors *= 2;
    }
    if (sectors > UINT32_MAX) return false;
    out = {static_cast<std::uint32_t>(sectors), static_cast<std::uint32_t>(unit),
           static_cast<std::uint32_t>(free_units), static_cast<std::uint32_t>(total_units)};
    return true;
}

}  // namespace velkor::platform
