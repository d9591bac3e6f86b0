/*
 * Takes a rewritten archive from creation through the end mark to its final place, either by
 * moving the temporary file or by copying its bytes, and raises an error when a step it checks
 * fails.
 */
#include "archive/temp_archive.h"

#include "archive/arc_format.h"
#include "archive/archive_backup.h"
#include "platform/temp_file.h"
#include "platform/w1250.h"

namespace velkor::detail {

void temp_archive::create(const char* archive_path) {
    if (!file_.create(archive_path)) arc_raise("Nem tudom megnyitni az ideiglenes fájlt."_w1250);
    platform::copy_access_rights(archive_path, file_.path().c_str());
}

void temp_archive::finish() {
    const unsigned char end_mark[2] = {0, 0};
    stream().write(end_mark, 2);
    if (!stream().close()) arc_raise("Írási hiba!"_w1250);
}

void temp_archive::replace(const char* archive_path) {
    if (!file_.put_in_place(archive_path)) arc_raise("Írási hiba!"_w1250);
}

void temp_archive::replace_in_place(const char* archive_path, const platform::file_information& file) {
    archive_backup backup;
    if (!backup.save(archive_path, file)) arc_raise("Írási hiba!"_w1250);
    // Opening the archive for this copy empties it, so the backup must be complete first.
    if (!copy_file_bytes(file_.path().c_str(), archive_path, true)) {
        // A backup that cannot be put back now is left for the next command.
        backup.restore();
        arc_raise("Írási hiba!"_w1250);
    }
    // Dropped only once the durable copy has succeeded; until then it holds the old bytes.
    backup.remove();
    file_.discard();
}

}  // namespace velkor::detail
