// Velkor.exe: the whole command line, quotes removed, is the document to
// open; there are no options.
#include <windows.h>

#include "text/hun_case.h"
#include "viewer/win32/main_dialog.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
    velkor::remove_char(command_line, '"');
    return velkor::win32::run_main_dialog(instance, command_line) == -1 ? 1 : 0;
}
