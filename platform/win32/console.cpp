#include "platform/console.h"

#include "platform/codepage.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// The C runtime's own split of the wide command line (the same rules as
// argv).
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expand_wildcards,
                              int* startup_info);

namespace velkor::platform {
namespace {

std::string to_utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return std::string();
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(size) - 1);
    return out;
}

}  // namespace

void set_binary_output(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    int wide_count = 0;
    wchar_t** wide = nullptr;
    wchar_t** environment = nullptr;
    int startup_info = 0;
    std::vector<std::string> arguments;
    if (__wgetmainargs(&wide_count, &wide, &environment, 0, &startup_info) == 0 && wide != nullptr) {
        for (int i = 1; i < wide_count; ++i) arguments.push_back(to_utf8(wide[i]));
        return arguments;
    }
    // Without the wide form the ANSI arguments are the best there is.
    for (int i = 1; i < argc; ++i) arguments.push_back(ansi_to_utf8(argv[i]));
    return arguments;
}

}  // namespace velkor::platform
