#include "platform/console.h"

#include "platform/codepage.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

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

namespace {

// The length of text without a UTF-8 sequence cut off at its end.
std::size_t whole_characters(std::string_view text) {
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? text.size() - back : text.size();
    }
    return text.size();
}

bool write_console(HANDLE console, std::string_view utf8) {
    if (utf8.empty()) return true;
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    // Malformed bytes become U+FFFD, as a UTF-8 console would show them.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), size);
    for (int done = 0; done < length;) {
        DWORD written = 0;
        int chunk = std::min(length - done, 8192);
        // A surrogate pair stays in one piece.
        if (chunk > 1 && done + chunk < length && IS_HIGH_SURROGATE(wide[done + chunk - 1])) --chunk;
        if (!WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(chunk), &written, nullptr) || written == 0)
            return false;
        done += static_cast<int>(written);
    }
    return true;
}

}  // namespace

bool write_text(std::FILE* stream, std::string_view utf8) {
    const int descriptor = _fileno(stream);
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
    // Per standard stream, the bytes of a character cut at the end of the
    // last call.
    static std::string held[3];
    std::string* rest = descriptor >= 0 && descriptor < 3 ? &held[descriptor] : nullptr;
    std::string text = rest ? std::exchange(*rest, std::string()) : std::string();
    text += utf8;
    if (rest) {
        const std::size_t whole = whole_characters(text);
        rest->assign(text, whole);
        text.resize(whole);
    }
    // What the C runtime still holds goes first.
    std::fflush(stream);
    return write_console(handle, text);
}

}  // namespace velkor::platform
