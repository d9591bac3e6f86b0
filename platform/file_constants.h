// The Windows file constants that callers pass to the file services, with
// the values Windows gives them, so that `files::open` takes its arguments as
// a Windows program writes them on both builds.
//
// <windows.h> defines the same names as macros. Code that includes it sees
// the macros (same values) and must write the names unqualified; each name
// here is skipped when the macro already exists.
#pragma once
#include <cstdint>

namespace velkor {

// Access.
#ifndef GENERIC_READ
inline constexpr std::uint32_t GENERIC_READ = 0x80000000u;
#endif
#ifndef GENERIC_WRITE
inline constexpr std::uint32_t GENERIC_WRITE = 0x40000000u;
#endif

// Sharing: what other handles of the same file may do while this one is open.
#ifndef FILE_SHARE_READ
inline constexpr std::uint32_t FILE_SHARE_READ = 0x00000001u;
#endif
#ifndef FILE_SHARE_WRITE
inline constexpr std::uint32_t FILE_SHARE_WRITE = 0x00000002u;
#endif
#ifndef FILE_SHARE_DELETE
inline constexpr std::uint32_t FILE_SHARE_DELETE = 0x00000004u;
#endif

// Creation disposition.
#ifndef CREATE_NEW
inline constexpr std::uint32_t CREATE_NEW = 1;         // create; fail if it exists
#endif
#ifndef CREATE_ALWAYS
inline constexpr std::uint32_t CREATE_ALWAYS = 2;      // create or empty an existing one
#endif
#ifndef OPEN_EXISTING
inline constexpr std::uint32_t OPEN_EXISTING = 3;      // open; fail if missing
#endif
#ifndef OPEN_ALWAYS
inline constexpr std::uint32_t OPEN_ALWAYS = 4;        // open, or create empty
#endif
#ifndef TRUNCATE_EXISTING
inline constexpr std::uint32_t TRUNCATE_EXISTING = 5;  // open and empty; fail if missing
#endif

// Attributes (also reported by the file information).
#ifndef FILE_ATTRIBUTE_READONLY
inline constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x00000001u;
#endif
#ifndef FILE_ATTRIBUTE_HIDDEN
inline constexpr std::uint32_t FILE_ATTRIBUTE_HIDDEN = 0x00000002u;
#endif
#ifndef FILE_ATTRIBUTE_SYSTEM
inline constexpr std::uint32_t FILE_ATTRIBUTE_SYSTEM = 0x00000004u;
#endif
#ifndef FILE_ATTRIBUTE_DIRECTORY
inline constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x00000010u;
#endif
#ifndef FILE_ATTRIBUTE_ARCHIVE
inline constexpr std::uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x00000020u;
#endif
#ifndef FILE_ATTRIBUTE_NORMAL
inline constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x00000080u;
#endif
#ifndef FILE_ATTRIBUTE_REPARSE_POINT
// A link: tree walks do not go into it.
inline constexpr std::uint32_t FILE_ATTRIBUTE_REPARSE_POINT = 0x00000400u;
#endif
#ifndef FILE_ATTRIBUTE_TEMPORARY
inline constexpr std::uint32_t FILE_ATTRIBUTE_TEMPORARY = 0x00000100u;
#endif

// Flags (hints and behaviour of the handle).
#ifndef FILE_FLAG_WRITE_THROUGH
inline constexpr std::uint32_t FILE_FLAG_WRITE_THROUGH = 0x80000000u;
#endif
#ifndef FILE_FLAG_NO_BUFFERING
inline constexpr std::uint32_t FILE_FLAG_NO_BUFFERING = 0x20000000u;
#endif
#ifndef FILE_FLAG_RANDOM_ACCESS
inline constexpr std::uint32_t FILE_FLAG_RANDOM_ACCESS = 0x10000000u;
#endif
#ifndef FILE_FLAG_SEQUENTIAL_SCAN
inline constexpr std::uint32_t FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;
#endif
#ifndef FILE_FLAG_DELETE_ON_CLOSE
inline constexpr std::uint32_t FILE_FLAG_DELETE_ON_CLOSE = 0x04000000u;
#endif
#ifndef FILE_FLAG_OPEN_REPARSE_POINT
inline constexpr std::uint32_t FILE_FLAG_OPEN_REPARSE_POINT = 0x00200000u;
#endif

// Seek methods.
#ifndef FILE_BEGIN
inline constexpr std::uint32_t FILE_BEGIN = 0;
#endif
#ifndef FILE_CURRENT
inline constexpr std::uint32_t FILE_CURRENT = 1;
#endif
#ifndef FILE_END
inline constexpr std::uint32_t FILE_END = 2;
#endif

// Failure results of seeking and of the size (the 32-bit form of -1).
#ifndef INVALID_SET_FILE_POINTER
inline constexpr std::uint32_t INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
#endif
#ifndef INVALID_FILE_SIZE
inline constexpr std::uint32_t INVALID_FILE_SIZE = 0xFFFFFFFFu;
#endif

// File types.
#ifndef FILE_TYPE_UNKNOWN
inline constexpr std::uint32_t FILE_TYPE_UNKNOWN = 0;
#endif
#ifndef FILE_TYPE_DISK
inline constexpr std::uint32_t FILE_TYPE_DISK = 1;
#endif
#ifndef FILE_TYPE_CHAR
inline constexpr std::uint32_t FILE_TYPE_CHAR = 2;
#endif
#ifndef FILE_TYPE_PIPE
inline constexpr std::uint32_t FILE_TYPE_PIPE = 3;
#endif

namespace platform {

// A point in time: 100-nanosecond intervals since 1601-01-01 UTC, split in
// two 32-bit halves (the Windows FILETIME).
struct file_time {
    std::uint32_t low;
    std::uint32_t high;
};

}  // namespace platform

}  // namespace velkor
