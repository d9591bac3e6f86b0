// Replacing a whole file so that a crash leaves either the old or the new
// contents, never a mixture; reading and writing whole descriptors.
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

namespace velkor::platform {

// Writes all bytes to an open descriptor, going on after signals and short
// writes; false on the first error.
bool write_all(int fd, std::string_view bytes);

// Appends everything left to read from an open descriptor to out, going on
// after signals; false on a read error (out then holds what came before it).
bool read_all(int fd, std::string& out);

// Writes bytes to a temporary file beside path, flushes it to the disk,
// gives it `mode` and renames it over path, then flushes the folder so the
// rename itself survives a crash. On failure path is untouched and the
// temporary file is gone. path is a file system (UTF-8) path.
bool write_file_atomically(const std::string& path, std::string_view bytes, mode_t mode);

}  // namespace velkor::platform
