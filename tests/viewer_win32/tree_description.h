// The outline a tree control holds, read back with the tree-view messages:
// one line per item, "TEXT IMAGE/SELECTED-IMAGE" with " +" for an item said
// to have children and " expanded" for one that shows its child items (only
// items with child items say: one flagged as having children but given none
// is expanded or not depending on the control's version). Texts in UTF-8.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "platform/codepage.h"

namespace velkor::win32 {

inline HTREEITEM next_item(HWND tree, HTREEITEM item, WPARAM direction) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, direction, reinterpret_cast<LPARAM>(item)));
}

// An item's text; "" for none.
inline std::string item_text(HWND tree, HTREEITEM item) {
    char text[1024] = "";
    TVITEMA info{};
    info.mask = TVIF_TEXT;
    info.hItem = item;
    info.pszText = text;
    info.cchTextMax = sizeof text;
    if (item) SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
    return text;
}

inline void describe_tree(HWND tree, HTREEITEM item, int depth, std::string& out) {
    for (; item; item = next_item(tree, item, TVGN_NEXT)) {
        char text[1024] = "";
        TVITEMA info{};
        info.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_STATE;
        info.stateMask = TVIS_EXPANDED;
        info.hItem = item;
        info.pszText = text;
        info.cchTextMax = sizeof text;
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
        const HTREEITEM child = next_item(tree, item, TVGN_CHILD);
        out += std::string(2 * depth, ' ') + platform::ansi_to_utf8(text) + " " + std::to_string(info.iImage) + "/" +
               std::to_string(info.iSelectedImage) + (info.cChildren ? " +" : "") +
               (child && (info.state & TVIS_EXPANDED) ? " expanded" : "") + "\n";
        describe_tree(tree, child, depth + 1, out);
    }
}

inline std::string describe_tree(HWND tree) {
    std::string out;
    describe_tree(tree, next_item(tree, nullptr, TVGN_ROOT), 0, out);
    return out;
}

}  // namespace velkor::win32
