// The copy of the old bytes that makes the rewrite of an archive in place
// (one with hard links, which a move would split) safe at any moment: the
// copy is complete and on the disk before the first byte of the archive is
// written, and removed only once the new bytes are on the disk. A process
// killed in between leaves it behind, under a name that the archive's file
// identity gives (beside the archive: "~arc", the volume and the file index
// in hexadecimal, ".bak"), and the next command on the archive by any of its
// names in that folder puts it back.
#pragma once
#include <string>

#include "platform/file.h"

namespace velkor::detail {

// The backup's path for the archive at `archive_path` whose file is `file`.
std::string archive_backup_path(const std::string& archive_path, const platform::file_information& file);

class archive_backup {
public:
    archive_backup() = default;
    // Leaves a backup that was saved and not removed where it is: the
    // archive it belongs to may be half rewritten.
    ~archive_backup() = default;
    archive_backup(const archive_backup&) = delete;
    archive_backup& operator=(const archive_backup&) = delete;

    // Copies the archive to its backup, on the disk, under the backup's
    // name only once complete. False (and no backup) when that fails.
    bool save(const std::string& archive_path, const platform::file_information& file);
    // Copies the backup back over the archive, on the disk, and removes the
    // backup; false, and the backup stays, when the copy fails.
    bool restore();
    // Removes the backup: the archive holds its new bytes, on the disk.
    void remove();

    // Puts back the backup that an earlier command left beside the archive
    // at `archive_path` (its file `file`), and says whether there was one.
    // One that cannot be put back stays for the next try, and `failed`
    // tells so.
    static bool restore_leftover(const std::string& archive_path, const platform::file_information& file,
                                 bool& failed);

private:
    std::string archive_, path_;
};

}  // namespace velkor::detail
