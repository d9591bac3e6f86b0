// Operations on files and folders, gathered in a class without state.
//
// Paths are Windows-1250 texts. On POSIX "\" and "/" both separate folders
// (see platform/file_ops.h); paths that these operations build themselves
// use the build's own separator, '\' on Windows and '/' on POSIX. Results are
// 1 for success and 0 for failure unless an operation says otherwise;
// nothing is shown to the user.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/dir_search.h"
#include "platform/progress.h"

namespace velkor {

// A listing record: the Windows WIN32_FIND_DATAA layout.
using find_record = platform::find_data;

class dirs {
public:
    // 1 when a normal file matches the path or pattern: folders, hidden and
    // system files do not count.
    static int file_exists(const char* pattern);
    // Size (low 32 bits) of the first normal file that matches; 0 when none.
    static std::uint32_t size_of(const char* pattern);

    // Copies a file, replacing an existing target.
    static int copy_to(const char* source, const char* target);
    // Renames or moves a file or folder; an existing target is not replaced.
    static int move_to(const char* source, const char* target);
    // Deletes a file.
    static int erase(const char* path);
    // Creates one folder; removes one empty folder.
    static int make_folder(const char* path);
    static int remove_folder(const char* path);
    // Sets the Windows attributes (FILE_ATTRIBUTE_READONLY and so on).
    static int set_attributes(const char* path, std::uint32_t attributes);
    // Sets a volume's label; POSIX has none to set, so there it gives 0.
    static int set_volume_label(const char* root, const char* label);

    // Entries matching the pattern other than "." and "..": folders and
    // hidden files count.
    static int count_entries(const char* pattern);

    // The current folder with a separator at its end, in a 256-byte module
    // buffer shared with current_drive: valid until the next call of either.
    // A folder that does not fit 255 characters with its separator gives the
    // empty text.
    static const char* current_folder();
    // current_folder cut at its first separator ("C:" on Windows; on POSIX
    // the empty text, the root having no name), in the same buffer.
    static const char* current_drive();
    // Free bytes of the current folder's volume; 0 when unknown.
    static long double free_space();

    // Every entry matching the pattern, ".", ".." and folders included, in
    // the order of the listing, followed by one all-zero record; count
    // receives the number of entries. The second argument is not read.
    static std::unique_ptr<find_record[]> list_entries(const char* pattern, const char* unused, int& count);
    // The same for the entries whose upper-cased names end in ".JPG",
    // ".JPEG", ".GIF" or ".BMP".
    static std::unique_ptr<find_record[]> list_images(const char* pattern, const char* unused, int& count);

    // Copies the tree below source into target, creating its folders, and
    // reports the bytes done as a percentage to progress (range 0 to 100,
    // back at 0 when done; null for no report). A file whose path ends in
    // the packed suffix (exact letter case; empty for none) is not copied but
    // unpacked: its member named as the file without the suffix is extracted
    // into the target folder. Folders whose names begin with '.' and links
    // to folders are not walked. Failed copies and extractions are passed
    // over; the result is always 1. An empty source copies nothing (it would
    // name the root of the drive).
    static int copy_tree(platform::progress_target* progress, const char* source, const char* suffix,
                         const char* target);
    // Deletes everything the pattern lists: files, and folders (not beginning
    // with '.') after their own contents; a link to a folder loses the link
    // only. The folder the pattern names stays. Returns 1 when the pattern's
    // search ended as it should, 0 when it matched nothing.
    static int clear_tree(const char* pattern);
    // 1 when a file can be created in folder (creating the folder's path
    // first); the probe file is deleted again.
    static int can_write(const char* folder);
    // Creates every folder of path; the part after the last separator is a
    // file name and is not created. Returns path.
    static const char* make_path(const char* path);

    // Makes a shortcut named link_name (ending in ".lnk" in any letter case)
    // in the user's desktop folder, starting target with arguments in
    // working_folder. Returns 0 (S_OK) when it was made, a COM failure code
    // (negative) otherwise: E_INVALIDARG for a name without ".lnk", E_FAIL
    // when there is no desktop folder. With folder_flag not 0 a folder of
    // that name is made instead and the result is 1 or 0.
    static int make_shortcut(const char* target, const char* arguments, const char* working_folder,
                             const char* link_name, unsigned char folder_flag);
};

}  // namespace velkor
