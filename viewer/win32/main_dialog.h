// The viewer's one window: the resizable dialog XML_VIEW_TREE with the
// document's outline in a tree, a search row and the open and close buttons.
// What the commands do is the viewer's model (viewer/main_window_model.h);
// the dialog procedure (main_dialog.cpp) holds the controls, the layout and
// the colours.
#pragma once

struct HWND__;       // HWND
struct HINSTANCE__;  // HINSTANCE

namespace velkor::win32 {

// The controls of the template.
inline constexpr int id_tree = 201;
inline constexpr int id_search_text = 202;
inline constexpr int id_search = 203;
inline constexpr int id_node_text = 204;
inline constexpr int id_open = 205;
inline constexpr int id_close = 701;
// The accelerators F3 and Shift+F3.
inline constexpr int id_find_next = 206;
inline constexpr int id_find_previous = 207;

// Runs the dialog modally over the active window and opens path in it
// ("" opens nothing). instance holds the resources. Returns the dialog's
// result (0 when it was closed) or -1 when it could not be created.
int run_main_dialog(HINSTANCE__* instance, const char* path);

// The same dialog, modeless, for driving it with messages; null when it
// could not be created. path must live until the call returns.
HWND__* create_main_dialog(HINSTANCE__* instance, const char* path);

}  // namespace velkor::win32
