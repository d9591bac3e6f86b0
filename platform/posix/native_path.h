// The POSIX side of a library path: the library speaks Windows-1250 with "\"
// or "/" between names; the file system gets UTF-8 with "/".
#pragma once
#include <string>
#include <string_view>

#include "platform/file.h"

struct timespec;

namespace velkor::platform {

// native_path (platform/file.h) turns a library path (Windows-1250, either
// separator) into the file system's (UTF-8, "/").

// A file system time as a Windows FILETIME (times before 1601 become 0).
file_time to_file_time(const struct timespec& t);

// A file system name (UTF-8) in the library's form (Windows-1250; a
// character Windows-1250 cannot show becomes '?', as the ANSI calls of
// Windows answer).
std::string library_name(std::string_view name);

// Whether a byte separates folders in a library path.
constexpr bool is_separator(char c) { return c == '\\' || c == '/'; }

}  // namespace velkor::platform
