/*
 * Keeps a whole copy of an archive beside it while the archive is rewritten, and copies it back
 * when that goes wrong. An empty path_ means that no backup is held: save() sets it last,
 * restore() needs it, and remove() clears it. restore_leftover() rebuilds the same path from the
 * file's identity, so it needs nothing from the earlier process.
 */
#include "archive/archive_backup.h"

#include <cstdio>

#include "archive/temp_beside.h"
#include "platform/file_ops.h"
#include "platform/temp_file.h"

namespace velkor::detail {

namespace {

// Keeps the separator, so a name can be appended directly: "C:\a\b.arc" gives "C:\a\", "C:b.arc"
// gives "C:", and a bare name gives "".
std::string folder_of(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

}  // namespace

std::string archive_backup_path(const std::string& archive_path, const platform::file_information& file) {
    char name[48];
    // Fixed widths keep the three numbers from running together: 4 + 24 + 4 characters and the
    // terminator take 33 of the 48 bytes.
    std::snprintf(name, sizeof name, "~arc%08lx%08lx%08lx.bak", static_cast<unsigned long>(file.volume_serial),
                  static_cast<unsigned long>(file.index_high), static_cast<unsigned long>(file.index_low));
    return folder_of(archive_path) + name;
}

bool archive_backup::save(const std::string& archive_path, const platform::file_information& file) {
    temp_beside copy;
    if (!copy.create(archive_path.c_str())) return false;
    copy.stream().close();
    const std::string path = archive_backup_path(archive_path, file);
    // Under its own name only when whole: a part of it would be put back.
    if (!copy_file_bytes(archive_path.c_str(), copy.path().c_str(), true) || !copy.put_in_place(path.c_str()))
        return false;
    archive_ = archive_path;
    path_ = path;
    return true;
}

bool archive_backup::restore() {
    if (path_.empty() || !copy_file_bytes(path_.c_str(), archive_.c_str(), true)) return false;
    remove();
    return true;
}

void archive_backup::remove() {
    if (path_.empty()) return;
    platform::remove_file(path_.c_str());
    path_.clear();
}

// The result is true even when restoring failed, so callers must check `failed` too.
bool archive_backup::restore_leftover(const std::string& archive_path, const platform::file_information& file,
                                      bool& failed) {
    failed = false;
    archive_backup left;
    left.archive_ = archive_path;
    left.path_ = archive_backup_path(archive_path, file);
    if (platform::kind_of(left.path_.c_str()) != platform::path_kind::file) return false;
    failed = !left.restore();
    return true;
}

}  // namespace velkor::detail
