// Library paths of files that a program replaces: the name a file is found
// under, a temporary name beside a file, and the safe replacement of a file:
// a new version is written to a temporary file beside it and then moved over
// it in one step, so that a reader sees the old file or the new one, never a
// part.
//
// Paths are Windows-1250 texts; `\` and `/` both separate folders.
#pragma once
#include <string>

namespace velkor::platform {

// The path under which `path` is found: Windows finds a file whatever the
// letter case of its name, and so does this on POSIX, for the last name of a
// path that does not exist as written (the first match in name order).
// `path` itself when nothing matches, and always on Windows.
std::string path_in_any_case(const char* path);

// The path of the file that `path` leads to, so that a file reached through
// a symbolic link is replaced where it lies and the link stays: a link's
// target, followed to its end (a relative target is taken from the link's
// folder); `path` itself when it is no link. On Windows the system's final
// path of the file when it can be opened (absolute), else `path`.
std::string final_path(const char* path);

// A name for a new file in the folder of `beside` (the current folder when
// it names none) that no other process can guess: random letters, ".tmp" at
// the end. Empty when the system gives no random bytes. The caller creates
// the file (failing if the name exists) and removes it.
std::string temp_name_beside(const char* beside);

// Gives `copy` the owner, group and access rights of `original` when that
// exists, as far as this process may set them (a user who is no root keeps
// the file as the owner, with the group if a member of it), so that a file
// replacing another is no more open than it was and belongs to whom it
// belonged. POSIX: owner, group and permission bits. Nothing on Windows,
// where replace_file carries them over.
void copy_access_rights(const char* original, const char* copy);

// Moves the file `from` to `to` in one step, replacing a file `to`. On
// failure both files stay as they were. On Windows a file replaced keeps its
// attributes, owner and access list (ReplaceFile), as POSIX keeps them
// through copy_access_rights.
bool replace_file(const char* from, const char* to);

// Deletes a file; false when it could not.
bool remove_file(const char* path);

}  // namespace velkor::platform
