#include "platform/posix/native_path.h"

#include "platform/codepage.h"

namespace velkor::platform {

std::string native_path(std::string_view path) {
    std::string out = ansi_to_utf8(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string library_name(std::string_view name) { return utf8_to_ansi(name); }

}  // namespace velkor::platform
