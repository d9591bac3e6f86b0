// The tree-view sink and view send the control exactly these messages.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/viewer_win32/tree_view_outline.h"

namespace velkor::win32 {
namespace {

// One message as the control received it, with what its pointer argument held.
struct received {
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    TVINSERTSTRUCTA insert{};
    std::string text;
    TVITEMA item{};
    // Starts at 1, so that a recorded 0 can only have come from the caller's buffer.
    char first_byte = 1;
};

// At file scope because a window procedure is a plain function that knows nothing of the fixture;
// SetUp empties the list for each test.
std::vector<received> messages;
WNDPROC tree_proc = nullptr;

// Records tree-view messages, then passes everything on to the control's own procedure, so the
// calls under test get real handles and answers back.
LRESULT CALLBACK recording_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Tree-view messages lie in the 0x100 values from TV_FIRST. Painting, sizing and other window
    // messages pass unrecorded, which lets the tests expect exact counts.
    if (message >= TV_FIRST && message < TV_FIRST + 0x100) {
        received r;
        r.message = message;
        r.wparam = wparam;
        r.lparam = lparam;
        // What the pointer argument refers to is copied before the control sees it: the structure
        // lives on the sender's stack and is gone by the time a test looks, and a text query
        // overwrites its buffer.
        if (message == TVM_INSERTITEMA) {
            r.insert = *reinterpret_cast<const TVINSERTSTRUCTA*>(lparam);
            r.text = r.insert.item.pszText;
        } else if (message == TVM_GETITEMA) {
            r.item = *reinterpret_cast<const TVITEMA*>(lparam);
            r.first_byte = r.item.pszText[0];
        }
        messages.push_back(r);
    }
    return CallWindowProcA(tree_proc, window, message, wparam, lparam);
}

class tree_view_outline_test : public testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        // A popup without WS_VISIBLE needs no parent and stays hidden. Its class has to be
        // registered first, by the call above.
        tree_ = CreateWindowExA(0, WC_TREEVIEWA, "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(tree_, nullptr);
        // The control's previous procedure is kept because recording_proc forwards to it; without
        // it no message would reach the control.
        tree_proc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(tree_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recording_proc)));
        messages.clear();
    }
    void TearDown() override { DestroyWindow(tree_); }

    HWND tree_ = nullptr;
};

TEST_F(tree_view_outline_test, SinkSendsInsertExpandSelectAndDelete) {
    tree_view_outline outline(tree_);
    const NodeHandle folder = outline.insert_node(NodeHandle(), "<r a=\"1\">", 0, 0, true);
    ASSERT_TRUE(folder);
    const NodeHandle leaf = outline.insert_node(folder, "<a> : x", 1, 1, false);
    ASSERT_TRUE(leaf);
    outline.expand_node(folder);
    outline.expand_node(NodeHandle());  // nothing for the top level
    outline.make_first_visible(folder);
    outline.clear_all();

    // Six calls but five messages, since expanding the null handle sends none. The indexes below
    // follow the order of the calls.
    ASSERT_EQ(messages.size(), 5u);
    for (int i : {0, 1}) {
        const TVINSERTSTRUCTA& insert = messages[i].insert;
        EXPECT_EQ(messages[i].message, static_cast<UINT>(TVM_INSERTITEMA));
        EXPECT_EQ(insert.hInsertAfter, TVI_LAST);
        // 0x63 is TVIF_TEXT (0x01), TVIF_IMAGE (0x02), TVIF_SELECTEDIMAGE (0x20) and TVIF_CHILDREN
        // (0x40) together.
        EXPECT_EQ(insert.item.mask, 0x63u);
        EXPECT_EQ(insert.item.cchTextMax, static_cast<int>(messages[i].text.size()));
        EXPECT_EQ(insert.item.iImage, insert.item.iSelectedImage);
    }
    EXPECT_EQ(messages[0].insert.hParent, nullptr);
    EXPECT_EQ(messages[0].text, "<r a=\"1\">");
    EXPECT_EQ(messages[0].insert.item.iImage, 0);
    EXPECT_EQ(messages[0].insert.item.cChildren, 1);
    // The handle the first insert returned must arrive unchanged as the parent of the second.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(messages[1].insert.hParent), folder.value());
    EXPECT_EQ(messages[1].text, "<a> : x");
    EXPECT_EQ(messages[1].insert.item.iImage, 1);
    EXPECT_EQ(messages[1].insert.item.cChildren, 0);

    const auto item = static_cast<LPARAM>(folder.value());
    EXPECT_EQ(messages[2].message, static_cast<UINT>(TVM_EXPAND));
    EXPECT_EQ(messages[2].wparam, static_cast<WPARAM>(TVE_EXPAND));
    EXPECT_EQ(messages[2].lparam, item);
    EXPECT_EQ(messages[3].message, static_cast<UINT>(TVM_SELECTITEM));
    EXPECT_EQ(messages[3].wparam, static_cast<WPARAM>(TVGN_FIRSTVISIBLE));
    EXPECT_EQ(messages[3].lparam, item);
    EXPECT_EQ(messages[4].message, static_cast<UINT>(TVM_DELETEITEM));
    EXPECT_EQ(messages[4].lparam, reinterpret_cast<LPARAM>(TVI_ROOT));
    // This query is recorded as well, as a sixth message, so it has to come after the check of the
    // count.
    EXPECT_EQ(SendMessageA(tree_, TVM_GETCOUNT, 0, 0), 0);
}

TEST_F(tree_view_outline_test, ViewWalksChildrenAndSiblingsAndCutsTexts) {
    tree_view_outline outline(tree_);
    const NodeHandle root = outline.insert_node(NodeHandle(), "<r>", 0, 0, true);
    const NodeHandle first = outline.insert_node(root, "<a> : 1", 1, 1, false);
    const NodeHandle second = outline.insert_node(root, "<b> : 2", 1, 1, false);
    // Drops the three inserts, so that index 0 below is the first query.
    messages.clear();

    EXPECT_EQ(outline.first_child(root), first);
    EXPECT_EQ(outline.next_sibling(first), second);
    EXPECT_EQ(outline.next_sibling(second), NodeHandle());
    EXPECT_EQ(outline.first_child(first), NodeHandle());
    EXPECT_EQ(outline.first_child(NodeHandle()), NodeHandle());
    EXPECT_EQ(outline.next_sibling(NodeHandle()), NodeHandle());
    ASSERT_EQ(messages.size(), 4u);  // none for the null handle
    const WPARAM directions[] = {TVGN_CHILD, TVGN_NEXT, TVGN_NEXT, TVGN_CHILD};
    for (std::size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].message, static_cast<UINT>(TVM_GETNEXTITEM));
        EXPECT_EQ(messages[i].wparam, directions[i]);
    }

    messages.clear();
    char buffer[8];
    // Filled with x, so that a zero found in the buffer later was put there by node_text or the
    // control.
    std::memset(buffer, 'x', sizeof buffer);
    // A capacity of 5 leaves room for four characters and the zero, so "<a> : 1" is cut after the
    // space.
    EXPECT_STREQ(outline.node_text(first, buffer, 5), "<a> ");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(TVM_GETITEMA));
    EXPECT_EQ(messages[0].item.mask, static_cast<UINT>(TVIF_TEXT));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(messages[0].item.hItem), first.value());
    EXPECT_EQ(messages[0].item.pszText, buffer);
    EXPECT_EQ(messages[0].item.cchTextMax, 5);
    // The buffer was already emptied when the message arrived, not only after the answer.
    EXPECT_EQ(messages[0].first_byte, '\0');
    // Unlike the walking calls, node_text does send its message for a null handle; the buffer it
    // emptied beforehand is what makes the text "".
    EXPECT_STREQ(outline.node_text(NodeHandle(), buffer, 5), "");
}

}  // namespace
}  // namespace velkor::win32
