/*
 * Turns outline calls into tree-view messages sent synchronously to the control, and turns its
 * answers back into node handles. A handle carries the control's own item pointer as an integer,
 * so no table is kept here, and handles go stale once the control deletes its items. The walking
 * calls stop at a null handle and otherwise share one private query.
 */
#include <windows.h>
#include <commctrl.h>

#include "tests/viewer_win32/tree_view_outline.h"

#include <cstring>

namespace velkor::win32 {
namespace {

HTREEITEM item_of(NodeHandle node) { return reinterpret_cast<HTREEITEM>(node.value()); }

NodeHandle node_of(LRESULT item) { return NodeHandle(static_cast<std::uintptr_t>(item)); }

}  // namespace

void tree_view_outline::clear_all() {
    SendMessageA(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

// A null parent puts the node at the top level, and TVI_LAST appends it, so siblings keep the
// order of the calls. If the control refuses the insert it answers null, which comes back as a
// null handle.
NodeHandle tree_view_outline::insert_node(NodeHandle parent, const char* text, int image, int selected_image,
                                          bool has_children) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = item_of(parent);
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    insert.item.pszText = const_cast<char*>(text);  // only read by the control
    insert.item.cchTextMax = static_cast<int>(std::strlen(text));
    insert.item.iImage = image;
    insert.item.iSelectedImage = selected_image;
    insert.item.cChildren = has_children ? 1 : 0;
    return node_of(SendMessageA(tree_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

void tree_view_outline::expand_node(NodeHandle node) {
    if (node) SendMessageA(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item_of(node)));
}

void tree_view_outline::make_first_visible(NodeHandle node) {
    SendMessageA(tree_, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(item_of(node)));
}

NodeHandle tree_view_outline::first_top() const { return next_item(NodeHandle(), TVGN_ROOT); }

// With a null item the control would answer with the first top-level item.
NodeHandle tree_view_outline::first_child(NodeHandle node) const {
    return node ? next_item(node, TVGN_CHILD) : NodeHandle();
}

NodeHandle tree_view_outline::next_sibling(NodeHandle node) const {
    return node ? next_item(node, TVGN_NEXT) : NodeHandle();
}

NodeHandle tree_view_outline::parent_of(NodeHandle node) const {
    return node ? next_item(node, TVGN_PARENT) : NodeHandle();
}

// Sends a null item unchecked, as first_top needs; the other callers test for null before coming
// here.
NodeHandle tree_view_outline::next_item(NodeHandle node, unsigned direction) const {
    return node_of(SendMessageA(tree_, TVM_GETNEXTITEM, direction, reinterpret_cast<LPARAM>(item_of(node))));
}

char* tree_view_outline::node_text(NodeHandle node, char* buffer, int capacity) const {
    // Emptied before the message, so that a query the control refuses still gives a text. This and
    // the last write need a capacity of at least 1.
    buffer[0] = '\0';
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = item_of(node);
    item.pszText = buffer;
    item.cchTextMax = capacity;
    SendMessageA(tree_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    buffer[capacity - 1] = '\0';  // the control's copy is cut at capacity - 1, but be sure
    return buffer;
}

}  // namespace velkor::win32
