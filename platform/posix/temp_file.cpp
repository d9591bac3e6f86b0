#include "platform/temp_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/codepage.h"
#include "platform/file.h"

namespace velkor::platform {

namespace {

// The folder part of a library path, separator included ("" for none).
std::string folder_of(const char* path) {
    const char* end = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') end = p + 1;
    return std::string(path, end);
}

bool random_bytes(unsigned char* bytes, std::size_t count) {
    while (count > 0) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // continues until the buffer is full.
        const ssize_t n = getrandom(bytes, count, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string lowered(std::string ansi) {
    ansi_lower(ansi.data());
    return ansi;
}

}  // namespace

std::string path_in_any_case(const char* path) {
    struct stat st;
    if (::stat(native_path(path).c_str(), &st) == 0) return path;
    const std::string folder = folder_of(path);
    const std::string wanted = lowered(path + folder.size());
    // Empty when the path ends in a separator: there is no last name to look for.
    if (wanted.empty()) return path;
    const std::string native_folder = folder.empty() ? "." : native_path(folder.c_str());
    DIR* d = ::opendir(native_folder.c_str());
    if (!d) return path;
    std::string best;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // Readdir order is arbitrary; taking the bytewise smallest match makes "README" win over
        // "readme" every time.
        if (lowered(utf8_to_ansi(name)) == wanted && (best.empty() || name < best)) best = name;
    }
    ::closedir(d);
    return best.empty() ? std::string(path) : folder + utf8_to_ansi(best);
}

std::string final_path(const char* path) {
    // As many links as the system itself follows before it gives up.
    constexpr int most_links = 40;
    std::string current = path;
    for (int i = 0; i < most_links; ++i) {
        const std::string native = native_path(current.c_str());
        char target[4096];
        const ssize_t n = ::readlink(native.c_str(), target, sizeof target);
        // Readlink fails on anything but a link, which ends the chain; a completely filled buffer
        // may hold a cut-off target.
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) return current;
        // A target the library cannot name is left to the link itself.
        std::string library;
        if (!utf8_to_ansi_exactly(std::string_view(target, static_cast<std::size_t>(n)), library)) return current;
        // A relative target counts from the link's own folder: "a/b" pointing to "c" gives "a/c".
        current = library[0] == '/' ? library : folder_of(current.c_str()) + library;
    }
    return current;
}

std::string temp_name_beside(const char* beside) {
    unsigned char r[8];
    if (!random_bytes(r, sizeof r)) return "";
    char name[32];
    std::snprintf(name, sizeof name, "~arc%02x%02x%02x%02x%02x%02x%02x%02x.tmp", r[0], r[1], r[2], r[3], r[4], r[5],
                  r[6], r[7]);
    // Staying in the same folder lets a later rename avoid crossing file systems, where it would
    // fail.
    return folder_of(beside) + name;
}

void copy_access_rights(const char* original, const char* copy) {
    struct stat old;
    if (::stat(native_path(original).c_str(), &old) != 0) return;
    const std::string target = native_path(copy);
    // The owner first: a change of owner clears the set-user-ID bits.
    if (::chown(target.c_str(), old.st_uid, old.st_gid) != 0)
        ::chown(target.c_str(), static_cast<uid_t>(-1), old.st_gid);
    ::chmod(target.c_str(), old.st_mode & 07777);
}

bool replace_file(const char* from, const char* to) {
    return std::rename(native_path(from).c_str(), native_path(to).c_str()) == 0;
}

bool remove_file(const char* path) { return ::unlink(native_path(path).c_str()) == 0; }

}  // namespace velkor::platform
