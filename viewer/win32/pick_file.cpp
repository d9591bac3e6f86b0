#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <commdlg.h>

#include "viewer/win32/pick_file.h"

#include "platform/w1250.h"

namespace velkor::win32 {
namespace {

int system_open_dialog(OPENFILENAMEA* dialog) { return GetOpenFileNameA(dialog); }

open_dialog_function open_dialog = system_open_dialog;

char chosen_path[128];

}  // namespace

open_dialog_function set_open_dialog(open_dialog_function dialog) {
    const open_dialog_function previous = open_dialog;
    open_dialog = dialog ? dialog : system_open_dialog;
    return previous;
}

const char* pick_file(HWND owner, HINSTANCE instance, const char* initial_folder, const char* title,
                      const char* filter) {
    // The dialog may change the current directory; the program's relative
    // paths must not follow it.
    char saved_directory[260];
    const DWORD saved = GetCurrentDirectoryA(sizeof saved_directory, saved_directory);

    char file[128] = "";
    char file_title[128] = "";
    OPENFILENAMEA dialog{};
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;  // 76 bytes: the form without the Windows 2000 fields
    dialog.hwndOwner = owner;
    dialog.hInstance = instance;
    dialog.lpstrFilter = filter ? filter : "Összes fájl\0*.*\0"_w1250;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof file;
    dialog.lpstrFileTitle = file_title;
    dialog.nMaxFileTitle = sizeof file_title;
    dialog.lpstrInitialDir = initial_folder;
    dialog.lpstrTitle = title ? title : "Fálj kiválasztás"_w1250;
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;

    chosen_path[0] = '\0';
    if (open_dialog(&dialog)) lstrcpynA(chosen_path, file, sizeof chosen_path);

    if (saved > 0 && saved < sizeof saved_directory) SetCurrentDirectoryA(saved_directory);
    return chosen_path;
}

}  // namespace velkor::win32
