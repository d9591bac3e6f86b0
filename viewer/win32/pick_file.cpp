/*
 * Fills an OPENFILENAMEA, runs it through a replaceable function pointer and copies an accepted
 * path into a static buffer. The pointer is read at each pick, so a replacement takes effect from
 * the next one.
 */
#include <windows.h>
#include <commdlg.h>

#include "viewer/win32/pick_file.h"

namespace velkor::win32 {
namespace {

int system_open_dialog(OPENFILENAMEA* dialog) { return GetOpenFileNameA(dialog); }

open_dialog_function open_dialog = system_open_dialog;

char chosen_path[picked_path_size];

}  // namespace

std::string filter_list(std::span<const file_filter> filters) {
    std::string list;
    for (const file_filter& filter : filters) {
        // The pair "A", "*.a" becomes A, NUL, *.a, NUL; the string's length counts these inner
        // NULs.
        list += filter.name;
        list += '\0';
        list += filter.pattern;
        list += '\0';
    }
    return list;  // its own NUL is the empty name
}

open_dialog_function set_open_dialog(open_dialog_function dialog) {
    const open_dialog_function previous = open_dialog;
    // Null puts the system dialog back, so pick_file can call the pointer unchecked.
    open_dialog = dialog ? dialog : system_open_dialog;
    return previous;
}

const char* pick_file(HWND owner, HINSTANCE instance, const char* initial_folder, const char* title,
                      const char* filter) {
    // The dialog may change the current directory; the program's relative
    // paths must not follow it.
    char saved_directory[260];
    const DWORD saved = GetCurrentDirectoryA(sizeof saved_directory, saved_directory);

    char file[picked_path_size] = "";
    char file_title[picked_path_size] = "";
    OPENFILENAMEA dialog{};
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;  // 76 bytes: the form without the Windows 2000 fields
    dialog.hwndOwner = owner;
    dialog.hInstance = instance;
    static const std::string any_file = filter_list(default_picker.filters);
    dialog.lpstrFilter = filter ? filter : any_file.c_str();
    // The index counts from 1: the first pair is preselected.
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof file;
    dialog.lpstrFileTitle = file_title;
    dialog.nMaxFileTitle = sizeof file_title;
    dialog.lpstrInitialDir = initial_folder;
    dialog.lpstrTitle = title ? title : default_picker.title;
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;

    // Cleared first, so a cancelled or failed dialog does not return the previous call's path.
    chosen_path[0] = '\0';
    if (open_dialog(&dialog)) lstrcpynA(chosen_path, file, sizeof chosen_path);

    // Zero means the call failed, and a value of 260 or more is the size needed; either way the
    // buffer holds no directory to restore.
    if (saved > 0 && saved < sizeof saved_directory) SetCurrentDirectoryA(saved_directory);
    return chosen_path;
}

}  // namespace velkor::win32
