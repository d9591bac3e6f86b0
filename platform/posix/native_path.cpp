/*
 * Converts paths, names and times between the file system's form and the library's.
 */
#include "platform/posix/native_path.h"

#include <ctime>

#include "platform/codepage.h"

namespace velkor::platform {

file_time to_file_time(const struct timespec& t) {
    // 100-ns units between 1601-01-01 and 1970-01-01.
    constexpr std::int64_t epoch_offset = 116444736000000000LL;
    const std::int64_t v = epoch_offset + static_cast<std::int64_t>(t.tv_sec) * 10000000 + t.tv_nsec / 100;
    // Clamped while still signed; the cast would make a negative time huge.
    const auto u = static_cast<std::uint64_t>(v < 0 ? 0 : v);
    return {static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(u >> 32)};
}

std::string native_path(std::string_view path) {
    std::string out = ansi_to_utf8(path);
    // Runs after the conversion, since no multibyte UTF-8 character contains a '\' byte.
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string library_name(std::string_view name) { return utf8_to_ansi(name); }

}  // namespace velkor::platform
