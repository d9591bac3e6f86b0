// The dialog's tree: a control of our own that shows an outline as the
// system's tree view would (buttons, lines, lines at the root, the folder and
// item pictures of an image list), drawn from the outline in memory.
//
// The system's tree view keeps its own copy of every node, and under Wine it
// looks every item handle up by walking all the items it holds, so each
// insertion under a parent costs a walk of the tree so far: a document of a
// million nodes would take hours to show. Here the builder fills the
// control's outline directly and the rows are counted once per document.
//
// It answers the tree-view messages that read the tree and move its
// selection (TVM_GETNEXTITEM, TVM_GETITEMA, TVM_GETCOUNT,
// TVM_GETVISIBLECOUNT, TVM_SELECTITEM, TVM_EXPAND, TVM_ENSUREVISIBLE,
// TVM_GETITEMRECT, TVM_GETITEMHEIGHT, TVM_GETINDENT, TVM_SETIMAGELIST,
// TVM_GETIMAGELIST) and tells its parent of a new selection with
// TVN_SELCHANGEDA; its item handles are the outline's node handles.
#pragma once
#include "viewer/outline_sink.h"

struct HWND__;       // HWND
struct HINSTANCE__;  // HINSTANCE

namespace velkor {
class memory_outline;
}

namespace velkor::win32 {

// The window class, as the dialog template names it.
inline constexpr char outline_tree_class[] = "VelkorTree";

// Registers the class for the module whose dialogs use it; registering it
// again changes nothing. False when the class cannot be registered.
bool register_outline_tree(HINSTANCE__* instance);

// The outline a control of the class shows: the sink the builder fills and
// what the search reads. After the sink was refilled, outline_tree_replaced
// shows the new outline, with nothing selected.
OutlineSink& outline_tree_sink(HWND__* tree);
const memory_outline& outline_tree_outline(HWND__* tree);
void outline_tree_replaced(HWND__* tree);

}  // namespace velkor::win32
