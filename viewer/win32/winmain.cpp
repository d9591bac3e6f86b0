// Velkor.exe: the whole command line, quotes removed, is the document to
// open. The one exception is --version alone, which shows the version.
#include <windows.h>

#include <cstring>
#include <string>

#include "text/hun_case.h"
#include "tools/common/texts.h"
#include "viewer/win32/main_dialog.h"

namespace {

bool written_to(HANDLE handle, const std::string& text) {
    DWORD written = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

// A GUI program has no console of its own: the version goes to standard
// output when it leads somewhere (a pipe, a file; under Wine the terminal),
// else to the console the program was started from, else into a box.
void show_version() {
    const std::string text = velkor::tools::version_text("Velkor");
    if (written_to(GetStdHandle(STD_OUTPUT_HANDLE), text)) return;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console =
            CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        const bool shown = written_to(console, text);
        if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
        if (shown) return;
    }
    MessageBoxA(nullptr, text.c_str(), "Velkor", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
    if (std::strcmp(command_line, "--version") == 0) {
        show_version();
        return 0;
    }
    velkor::remove_char(command_line, '"');
    return velkor::win32::run_main_dialog(instance, command_line) == -1 ? 1 : 0;
}
