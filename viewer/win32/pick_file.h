// The common open-file dialog, as the viewer asks it for a document.
#pragma once
#include <span>
#include <string>

#include "viewer/window_settings.h"

struct HWND__;       // HWND
struct HINSTANCE__;  // HINSTANCE
struct tagOFNA;      // OPENFILENAMEA

namespace velkor::win32 {

// Asks the user for an existing file. filter is a list of name and pattern
// pairs, each NUL-terminated, ended by an empty name (the form of
// OPENFILENAMEA::lpstrFilter); null offers every file. A null title gives
// the default one (default_picker). The current directory is the same
// afterwards.
//
// Returns the chosen path in a buffer of this module, valid until the next
// call; "" when the user cancelled or the dialog failed (also for a path of
// picked_path_size characters or more, which the dialog's buffer cannot
// take).
const char* pick_file(HWND__* owner, HINSTANCE__* instance, const char* initial_folder, const char* title,
                      const char* filter);

// The filters in the form pick_file takes them: each name and pattern
// NUL-terminated, then the empty name.
std::string filter_list(std::span<const file_filter> filters);

// The dialog that pick_file shows: GetOpenFileNameA unless replaced. Tests
// put their own in its place to see what the dialog is given and to answer
// for the user. Returns the one it replaces.
using open_dialog_function = int (*)(tagOFNA* dialog);
open_dialog_function set_open_dialog(open_dialog_function dialog);

}  // namespace velkor::win32
