// The POSIX side of a library path: the library speaks Windows-1250 with "\"
// or "/" between names; the file system gets UTF-8 with "/".
#pragma once
#include <string>
#include <string_view>

namespace velkor::platform {

// A library path (Windows-1250, either separator) as the file system's path
// (UTF-8, "/"). Never fails: a character without a Unicode form stays as the
// converter makes it.
std::string native_path(std::string_view path);

// A file system name (UTF-8) in the library's form (Windows-1250; a
// character Windows-1250 cannot show becomes '?', as the ANSI calls of
// Windows answer).
std::string library_name(std::string_view name);

// Whether a byte separates folders in a library path.
constexpr bool is_separator(char c) { return c == '\\' || c == '/'; }

}  // namespace velkor::platform
