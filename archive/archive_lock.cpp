#include "archive/archive_lock.h"

#include <cstdint>
#include <cstdio>

#include "archive/arc_format.h"
#include "archive/arc_messages.h"
#include "platform/codepage.h"
#include "platform/w1250.h"

namespace velkor::detail {

namespace {

std::size_t name_start(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

// The name is lowered, since Windows finds a file in any case; on POSIX two
// archives whose names differ only in case then share a lock, which costs
// at most a wait.
std::string archive_lock_path(const std::string& archive_path) {
    const std::size_t start = name_start(archive_path);
    std::string name = archive_path.substr(start);
    platform::ansi_lower(name.data());
    std::uint64_t hash = 0xCBF29CE484222325u;  // FNV-1a
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
    char file[32];
    std::snprintf(file, sizeof file, "~arc%016llx.lck", static_cast<unsigned long long>(hash));
    return archive_path.substr(0, start) + file;
}

void archive_lock::take(const std::string& archive_path, const char* shown, arc_messages* messages) {
    bool told = false;
    const auto waiting = [&] {
        if (messages && !told)
            messages->notice(shown_name(shown) + ": egy másik parancs dolgozik rajta, várok..."_w1250, false);
        told = true;
    };
    switch (name_lock_.acquire(archive_lock_path(archive_path).c_str(), waiting)) {
    case platform::detail::lock_file::outcome::held: break;
    case platform::detail::lock_file::outcome::interrupted: arc_raise_general("Megszakítva!"_w1250);
    // It cannot be made where the temporary archive could not be either.
    case platform::detail::lock_file::outcome::failed:
    case platform::detail::lock_file::outcome::missing: arc_raise("Nem tudom megnyitni az ideiglenes fájlt."_w1250);
    }
    // No file to lock (a new archive, or one that cannot be read, which the
    // command reports when it opens it): the name's lock is all there is.
    if (file_lock_.acquire_file(archive_path.c_str(), waiting) == platform::detail::lock_file::outcome::interrupted)
        arc_raise_general("Megszakítva!"_w1250);
}

void archive_lock::release() {
    file_lock_.release();
    name_lock_.release();
}

}  // namespace velkor::detail
