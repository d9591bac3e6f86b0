#include "platform/console.h"

#include "platform/codepage.h"

#include <cstdlib>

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

namespace {

UINT console_output_before = 0;
UINT console_input_before = 0;

void restore_console_code_pages() {
    if (console_output_before) SetConsoleOutputCP(console_output_before);
    if (console_input_before) SetConsoleCP(console_input_before);
}

// Ctrl-C and closing the console end the process without the exit handlers
// when nothing else handles them: the code pages go back first.
BOOL WINAPI restore_on_console_end(DWORD) {
    restore_console_code_pages();
    return FALSE;
}

}  // namespace

void use_utf8_console() {
    // GetConsoleOutputCP answers 0 when the process has no console.
    const UINT output = GetConsoleOutputCP(), input = GetConsoleCP();
    if (output == 0 || console_output_before || console_input_before) return;
    if (output != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) console_output_before = output;
    if (input != 0 && input != CP_UTF8 && SetConsoleCP(CP_UTF8)) console_input_before = input;
    if (console_output_before || console_input_before) {
        std::atexit(restore_console_code_pages);
        SetConsoleCtrlHandler(restore_on_console_end, TRUE);
    }
}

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
