// The dialog's tree control: the same tree as the system's tree view built
// the old way, one message per node; and its keys, clicks, scrolling,
// notifications and drawing.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/viewer_win32/tree_description.h"
#include "tests/viewer_win32/tree_view_outline.h"
#include "viewer/document_loader.h"
#include "viewer/memory_outline.h"
#include "viewer/win32/outline_tree.h"

namespace velkor::win32 {
namespace {

// What the tree told its parent.
struct selection_change {
    // Null when the tree reports that nothing is selected any more, as after a new outline has
    // been loaded.
    HTREEITEM item;
    // One of the TVC_ codes: the tests expect TVC_UNKNOWN for the selection made by taking the
    // focus, TVC_BYKEYBOARD for keys and typing and TVC_BYMOUSE for clicks.
    UINT action;
};
// Global because a window procedure has no access to the fixture. SetUp empties it, so a test sees
// only its own notifications.
std::vector<selection_change> changes;

// Runs inside the SendMessage or SetFocus call that caused the notification, so a test can look at
// the recorded changes as soon as that call returns.
LRESULT CALLBACK parent_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NOTIFY) {
        // The cast comes before the code is known, which works because a notification structure
        // begins with its NMHDR. The fields after the header are read only once the code is
        // TVN_SELCHANGEDA.
        const auto* change = reinterpret_cast<const NMTREEVIEWA*>(lparam);
        if (change->hdr.code == TVN_SELCHANGEDA) changes.push_back({change->itemNew.hItem, change->action});
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// Gives each test a new parent window with an empty outline tree in it. The helpers drive the tree
// through window messages and read it back the same way, except find, which looks into the outline
// itself.
class outline_tree_test : public testing::Test {
protected:
    void SetUp() override {
        const HINSTANCE instance = GetModuleHandleA(nullptr);
        // The window class has to exist before CreateWindowExA can make a tree of it below.
        ASSERT_TRUE(register_outline_tree(instance));
        WNDCLASSA parent_class{};
        parent_class.lpfnWndProc = parent_proc;
        parent_class.hInstance = instance;
        parent_class.lpszClassName = "outline_tree_test_parent";
        // The result is not checked: from the second test in a process on, the class is already
        // registered and the call fails, leaving the first registration in use.
        RegisterClassA(&parent_class);
        parent_ = CreateWindowExA(0, "outline_tree_test_parent", "", WS_POPUP | WS_VISIBLE, 0, 0, 420, 220, nullptr,
                                  nullptr, instance, nullptr);
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;
        // The client edge takes its border out of the 400 by 200, so tests that need the inner
        // size ask GetClientRect for it.
        tree_ = CreateWindowExA(WS_EX_CLIENTEDGE, outline_tree_class, "", style, 0, 0, 400, 200, parent_,
                                reinterpret_cast<HMENU>(201), instance, nullptr);
        ASSERT_NE(tree_, nullptr);
        SendMessageA(tree_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
        // Last, so that anything reported while the windows were being set up does not count in a
        // test.
        changes.clear();
    }
    // Destroying the parent destroys the tree with it, as a child window.
    void TearDown() override { DestroyWindow(parent_); }

    // The outline built into the tree as the dialog builds it.
    void load(const std::string& path) {
        // The sink fills the outline only. The tree has to be told afterwards, by
        // outline_tree_replaced, that its rows are new; that call must come after the load is
        // complete.
        load_document(outline_tree_sink(tree_), path.c_str());
        outline_tree_replaced(tree_);
    }
    // Writes to the same scratch file every time, so a test may call it repeatedly to replace one
    // document with another.
    void load_text(const std::string& xml) {
        const std::string path = scratch_.file("document.xml");
        test::write_file(path, xml);
        load(path);
    }

    // The node to start from comes second so that it can be left out for relations that need none,
    // such as TVGN_CARET or TVGN_FIRSTVISIBLE.
    HTREEITEM item(WPARAM which, HTREEITEM from = nullptr) const { return next_item(tree_, from, which); }
    std::string selected() const { return item_text(tree_, item(TVGN_CARET)); }
    std::string top() const { return item_text(tree_, item(TVGN_FIRSTVISIBLE)); }
    // Searches the outline by index and not the visible rows, so nodes below a closed one are
    // found too. The text must match the whole row, as in "<c> : 4"; of equal rows the first wins,
    // and null means there is none.
    HTREEITEM find(const std::string& text) const {
        const memory_outline& outline = outline_tree_outline(tree_);
        for (std::size_t i = 0; i < outline.size(); ++i)
            if (outline.text(i) == text) return reinterpret_cast<HTREEITEM>(memory_outline::handle_of(i).value());
        return nullptr;
    }
    // The rectangle in client coordinates, of the text alone or of the whole row. The node must be
    // visible, that is, have no closed parent: the tree refuses a hidden one and the expectation
    // here fails.
    RECT rect_of(HTREEITEM node, bool text_only) const {
        RECT r{};
        // TVM_GETITEMRECT takes the handle in the first bytes of the very rectangle it then fills
        // in. Copying the bytes avoids writing a handle through a RECT pointer.
        std::memcpy(&r, &node, sizeof node);
        EXPECT_TRUE(SendMessageA(tree_, TVM_GETITEMRECT, text_only, reinterpret_cast<LPARAM>(&r)));
        return r;
    }
    // A double click is sent by passing WM_LBUTTONDBLCLK, which then takes the place of the
    // button-down message; no single click goes before it.
    void click(int x, int y, UINT message = WM_LBUTTONDOWN) {
        SendMessageA(tree_, message, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(tree_, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    // Sends the key alone. No WM_CHAR follows, since the message does not pass through a message
    // loop, so typing is tested with WM_CHAR directly.
    void key(WPARAM virtual_key) { SendMessageA(tree_, WM_KEYDOWN, virtual_key, 0); }

    test::scratch_dir scratch_;
    HWND parent_ = nullptr;
    HWND tree_ = nullptr;
};

TEST_F(outline_tree_test, ShowsTheTreeTheSystemTreeViewGetsNodeByNode) {
    std::string deep = "<?xml version=\"1.0\"?>\n";
    for (int level = 1; level <= 10; ++level) deep += "<e" + std::to_string(level) + ">\n";
    deep += "<leaf>x</leaf>\n";
    for (int level = 10; level >= 1; --level) deep += "</e" + std::to_string(level) + ">\n";
    std::string flat = "<?xml version=\"1.0\"?>\n<r>\n";
    for (int i = 0; i < 300; ++i) flat += "<i n=\"" + std::to_string(i) + "\"/>\n";
    flat += "</r>\n";
    // Accented names and texts, an empty element in both spellings, a comment and a DOCTYPE before
    // the root, a very long text, deep nesting, many siblings, and documents with no element at
    // all.
    const std::string documents[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<katalógus>\n<tétel id=\"1\">\n<név>Kőműves</név>\n"
        "<ár>1200</ár>\n</tétel>\n<üres></üres>\n<jel/>\n</katalógus>\n",
        "<!-- megjegyzés -->\n<!DOCTYPE r>\n<r><a>x</a><b><c>y</c></b></r>\n",
        "<?xml version=\"1.0\"?>\n<r>\n<p>" + std::string(600, 'w') + "</p>\n</r>\n",
        deep,
        flat,
        "<?xml version=\"1.0\"?>\n",
        "no markup at all",
        "",
    };
    // Filled while hidden, as the dialog's tree was during WM_INITDIALOG:
    // visible, the system's tree view draws at every insertion.
    const HWND hidden = CreateWindowExA(0, "outline_tree_test_parent", "", WS_POPUP, 0, 0, 420, 220, nullptr, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
    const DWORD style = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;
    const HWND system_tree = CreateWindowExA(0, WC_TREEVIEWA, "", style, 0, 0, 400, 200, hidden, nullptr,
                                             GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(system_tree, nullptr);
    for (const std::string& xml : documents) {
        // Names the document by its first 60 bytes when a comparison fails inside the loop.
        SCOPED_TRACE(xml.substr(0, 60));
        const std::string path = scratch_.file("document.xml");
        test::write_file(path, xml);
        // Both controls are kept from one document to the next, so the comparison also covers a
        // new document taking the place of the last one.
        tree_view_outline system_outline(system_tree);
        load_document(system_outline, path.c_str());
        load(path);
        EXPECT_EQ(describe_tree(tree_), describe_tree(system_tree));
        EXPECT_EQ(SendMessageA(tree_, TVM_GETCOUNT, 0, 0), SendMessageA(system_tree, TVM_GETCOUNT, 0, 0));
        // The same first visible row means that loading also leaves both trees scrolled to the
        // same place.
        EXPECT_EQ(top(), item_text(system_tree, next_item(system_tree, nullptr, TVGN_FIRSTVISIBLE)));
    }
    DestroyWindow(hidden);
}

//  <?xml version="1.0"?>
//  <r>              expanded
//    <a>            expanded
//      <a1> : 1
//      <a2> : 2
//    <b>            expanded
//      <b1> : 3
//    <c> : 4
constexpr char small_document[] =
    "<?xml version=\"1.0\"?>\n<r>\n<a>\n<a1>1</a1>\n<a2>2</a2>\n</a>\n<b>\n<b1>3</b1>\n</b>\n<c>4</c>\n</r>\n";

// The message's result is not looked at; the structure starts zeroed, so a state that is not
// filled in reads as closed.
bool expanded(HWND tree, HTREEITEM node) {
    TVITEMA info{};
    info.mask = TVIF_STATE;
    info.stateMask = TVIS_EXPANDED;
    info.hItem = node;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
    return (info.state & TVIS_EXPANDED) != 0;
}

TEST_F(outline_tree_test, KeysMoveOpenAndCloseAsInATreeView) {
    load_text(small_document);
    // In a dialog the arrow keys would otherwise move the focus between controls instead of
    // reaching the tree.
    EXPECT_EQ(SendMessageA(tree_, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
    SetFocus(tree_);  // the focus selects the first visible node
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(selected(), "<?xml version=\"1.0\"?>");
    // One key press and what must hold after it: the selected row, and whether <a> and <b> are
    // open. The steps build on each other, so their order matters.
    struct step {
        WPARAM key;
        const char* selected;
        bool a_open, b_open;
    };
    const step steps[] = {
        {VK_DOWN, "<r>", true, true},
        {VK_RIGHT, "<a>", true, true},       // expanded: to the first child
        {VK_SUBTRACT, "<a>", false, true},   // the keypad's minus closes
        {VK_DOWN, "<b>", false, true},
        {VK_LEFT, "<b>", false, false},      // expanded: closes
        {VK_LEFT, "<r>", false, false},      // closed: to the parent
        {VK_MULTIPLY, "<r>", true, true},    // the keypad's star opens everything below
        {VK_END, "<c> : 4", true, true},
        {VK_BACK, "<r>", true, true},
        {VK_ADD, "<r>", true, true},
        {VK_HOME, "<?xml version=\"1.0\"?>", true, true},
        {VK_UP, "<?xml version=\"1.0\"?>", true, true},
    };
    // A change is expected only when a step names another row than the one before. The count
    // starts at 1 from the focus; Down and Right make it 3, and the keypad's minus leaves it there
    // because <a> stays selected.
    std::string last = selected();
    std::size_t expected_changes = changes.size();
    for (const step& s : steps) {
        SCOPED_TRACE(s.selected);
        key(s.key);
        EXPECT_EQ(selected(), s.selected);
        if (s.selected != last) ++expected_changes;
        last = s.selected;
        ASSERT_EQ(changes.size(), expected_changes);
        EXPECT_EQ(changes.back().item, item(TVGN_CARET));
        EXPECT_EQ(changes.back().action, expected_changes == 1 ? UINT(TVC_UNKNOWN) : UINT(TVC_BYKEYBOARD));
        EXPECT_EQ(expanded(tree_, find("<a>")), s.a_open);
        EXPECT_EQ(expanded(tree_, find("<b>")), s.b_open);
    }
}

TEST_F(outline_tree_test, TypingSelectsTheRowThatBeginsSoAndTheKeysScrollItIntoViewAcross) {
    load_text(small_document);
    SetFocus(tree_);
    // The cast keeps a byte above 0x7F from being sign-extended into a wrong character code.
    const auto type = [&](const char* text) {
        for (; *text; ++text) SendMessageA(tree_, WM_CHAR, static_cast<unsigned char>(*text), 0);
    };
    // The row's leading bracket does not count: "b" finds "<b>", though every row here begins with
    // "<".
    type("b");
    EXPECT_EQ(selected(), "<b>");
    EXPECT_EQ(changes.back().action, UINT(TVC_BYKEYBOARD));
    type("1");  // within the pause: "b1"
    EXPECT_EQ(selected(), "<b1> : 3");
    const std::size_t before = changes.size();
    type("x");  // "b1x" begins no row: the selection stays
    EXPECT_EQ(selected(), "<b1> : 3");
    EXPECT_EQ(changes.size(), before);

    // A row deeper than the control is wide comes into view across, and
    // back again at the top.
    std::string deep = "<?xml version=\"1.0\"?>\n";
    // Forty nested elements, each one indent further right than its parent, push the leaf's text
    // past the control's right edge.
    for (int i = 0; i < 40; ++i) deep += "<level" + std::to_string(i) + ">\n";
    deep += "<leaf>the end</leaf>\n";
    for (int i = 39; i >= 0; --i) deep += "</level" + std::to_string(i) + ">\n";
    load_text(deep);
    // The builder leaves the deep levels closed: open them all.
    key(VK_HOME);
    key(VK_DOWN);
    // Home has selected the declaration and Down the root, so the star opens every level down to
    // the leaf. Without this End would stop at a row above it.
    key(VK_MULTIPLY);
    // The horizontal position of the scroll bar, 0 when the rows are not shifted.
    const auto across = [&] {
        SCROLLINFO bar{sizeof bar, SIF_POS, 0, 0, 0, 0, 0};
        GetScrollInfo(tree_, SB_HORZ, &bar);
        return bar.nPos;
    };
    // Opening the rows must not shift them; only moving the selection to the leaf does.
    EXPECT_EQ(across(), 0);
    key(VK_END);
    EXPECT_EQ(selected(), "<leaf> : the end");
    RECT client;
    GetClientRect(tree_, &client);
    // Measured after the scrolling, so both edges can be held against the client area directly.
    const RECT leaf = rect_of(item(TVGN_CARET), true);
    EXPECT_GT(across(), 0);
    EXPECT_GE(leaf.left, 0);
    EXPECT_LE(leaf.right, client.right);
    key(VK_HOME);
    EXPECT_EQ(across(), 0);
}

TEST_F(outline_tree_test, ClicksSelectAndTheButtonOpensAndCloses) {
    load_text(small_document);
    const HTREEITEM a = find("<a>");
    const RECT text = rect_of(a, true);
    const int middle = (text.top + text.bottom) / 2;
    click(text.left + 3, middle);
    EXPECT_EQ(selected(), "<a>");
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().action, UINT(TVC_BYMOUSE));
    const std::size_t after_select = changes.size();

    // The button sits in the middle of the indent left of the picture.
    const int indent = int(SendMessageA(tree_, TVM_GETINDENT, 0, 0));
    // From the text back over the 16-pixel picture and one indent, then half an indent forward.
    // With the text at 60 and an indent of 19 that is 60 - 16 - 19 + 9 = 34.
    const int button = text.left - 16 - indent + indent / 2;
    click(button, middle);
    EXPECT_FALSE(expanded(tree_, a));
    click(button, middle);
    EXPECT_TRUE(expanded(tree_, a));
    click(text.left + 3, middle, WM_LBUTTONDBLCLK);  // a double click closes too
    EXPECT_FALSE(expanded(tree_, a));
    // <a> was selected throughout, so opening and closing it reported nothing.
    EXPECT_EQ(changes.size(), after_select);

    click(text.right + 20, middle);  // right of the text: nothing
    // One indent to the left of <a>'s button is the column of its parent's line, where <a>'s row
    // has no button.
    click(button - indent, middle);  // on the parent's line: nothing
    // <c> is the last visible row, so 40 pixels under its bottom there is no row to hit.
    const RECT last = rect_of(find("<c> : 4"), false);
    click(text.left + 3, last.bottom + 40);  // below the rows: nothing
    EXPECT_EQ(selected(), "<a>");
    EXPECT_EQ(changes.size(), after_select);
    // After the clicks that did nothing, one on a row's text still selects.
    click(last.left + rect_of(find("<c> : 4"), true).left + 3, (last.top + last.bottom) / 2);
    EXPECT_EQ(selected(), "<c> : 4");
}

TEST_F(outline_tree_test, ScrollsByTheBarTheWheelAndTheSelection) {
    std::string xml = "<?xml version=\"1.0\"?>\n<r>\n";
    for (int i = 0; i < 300; ++i) xml += "<i n=\"" + std::to_string(i) + "\"/>\n";
    load_text(xml + "</r>\n");
    const int shown = int(SendMessageA(tree_, TVM_GETVISIBLECOUNT, 0, 0));
    ASSERT_GT(shown, 3);
    // The declaration, <r> and its 300 children.
    const int rows = 302;
    // Reads the first shown row from the scroll bar, and at each call also checks the bar's range
    // and page. The range ends at the last row's index, 301, not at the row count.
    const auto top_row = [&] {
        SCROLLINFO bar{sizeof bar, SIF_POS | SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
        GetScrollInfo(tree_, SB_VERT, &bar);
        EXPECT_EQ(bar.nMax, rows - 1);
        EXPECT_EQ(int(bar.nPage), shown);
        return bar.nPos;
    };
    EXPECT_EQ(top_row(), 0);
    SendMessageA(tree_, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(top_row(), 1);
    EXPECT_EQ(top(), "<r>");
    SendMessageA(tree_, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(top_row(), 1 + shown);
    // A negative delta turns the wheel towards the user, and one notch moves three rows down.
    SendMessageA(tree_, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(top_row(), 1 + shown + 3);
    SendMessageA(tree_, WM_VSCROLL, SB_BOTTOM, 0);
    // The lowest position still fills the control: if 10 rows fit, the first one shown is row 292.
    EXPECT_EQ(top_row(), rows - shown);
    SendMessageA(tree_, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(top_row(), 0);

    // A selection far down is scrolled into view, as the last row.
    SendMessageA(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(find("<i n=\"200\"/>")));
    // "<i n=\"200\"/>" is row 202, counting from 0 with two rows above the first child. To be the
    // last of 10 shown rows it needs 202 - 10 + 1 = 193 at the top.
    EXPECT_EQ(top_row(), 202 - shown + 1);
    // Scrolls the node to the top without selecting it; the selection stays on child 200.
    SendMessageA(tree_, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(find("<i n=\"10\"/>")));
    EXPECT_EQ(top(), "<i n=\"10\"/>");
    // Closing the root brings the rows back to two.
    SendMessageA(tree_, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(find("<r>")));
    EXPECT_EQ(selected(), "<r>");
    EXPECT_EQ(top(), "<?xml version=\"1.0\"?>");
    EXPECT_EQ(item(TVGN_LASTVISIBLE), find("<r>"));
}

TEST_F(outline_tree_test, AnswersTheTreeViewMessagesForAnyHandle) {
    load_text(small_document);
    const HTREEITEM r = find("<r>"), a = find("<a>"), b = find("<b>"), a2 = find("<a2> : 2");
    struct next_case {
        WPARAM which;
        HTREEITEM from;
        HTREEITEM expected;
    };
    // <r> and the declaration are both at the top level, so <r> has no parent. TVGN_NEXTVISIBLE
    // goes from the last child of <a> on to <b>, where TVGN_NEXT stays among siblings. Nothing is
    // selected yet, so the caret is null.
    const next_case cases[] = {
        {TVGN_ROOT, nullptr, find("<?xml version=\"1.0\"?>")},
        {TVGN_CHILD, r, a},
        {TVGN_NEXT, a, b},
        {TVGN_PREVIOUS, b, a},
        {TVGN_PREVIOUS, a, nullptr},
        {TVGN_PARENT, a2, a},
        {TVGN_PARENT, r, nullptr},
        {TVGN_NEXTVISIBLE, a2, b},
        {TVGN_PREVIOUSVISIBLE, b, a2},
        {TVGN_LASTVISIBLE, nullptr, find("<c> : 4")},
        {TVGN_CARET, nullptr, nullptr},
        {TVGN_CHILD, reinterpret_cast<HTREEITEM>(9999), nullptr},  // a handle of no node
        {TVGN_NEXT, nullptr, nullptr},
    };
    for (const next_case& c : cases) EXPECT_EQ(item(c.which, c.from), c.expected) << c.which;
    TVITEMA none{};
    none.mask = TVIF_TEXT;
    none.hItem = reinterpret_cast<HTREEITEM>(9999);
    EXPECT_FALSE(SendMessageA(tree_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&none)));
    // A handle of no node must be refused, not treated as a null handle that clears the selection.
    EXPECT_FALSE(SendMessageA(tree_, TVM_SELECTITEM, TVGN_CARET, 9999));
    EXPECT_FALSE(SendMessageA(tree_, TVM_EXPAND, TVE_TOGGLE, 9999));
    EXPECT_EQ(SendMessageA(tree_, TVM_GETCOUNT, 0, 0), 8);

    SendMessageA(tree_, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(a));
    EXPECT_FALSE(expanded(tree_, a));
    // With <a> closed, its two children are passed over.
    EXPECT_EQ(item(TVGN_NEXTVISIBLE, a), b);
    RECT hidden{};
    std::memcpy(&hidden, &a2, sizeof a2);
    // Sent directly and not through rect_of, which expects success; a node under a closed parent
    // has no rectangle.
    EXPECT_FALSE(SendMessageA(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&hidden)));
    // Bringing a hidden node into view opens the parents that hide it.
    SendMessageA(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(a2));
    EXPECT_TRUE(expanded(tree_, a));

    // A new outline: the selection goes, and the parent hears of it.
    SendMessageA(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b));
    // Drops the change reported for selecting <b>, so that the single one left must come from the
    // load.
    changes.clear();
    load_text("<?xml version=\"1.0\"?>\n<o>x</o>\n");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].item, nullptr);
    EXPECT_EQ(item(TVGN_CARET), nullptr);
    EXPECT_EQ(SendMessageA(tree_, TVM_GETCOUNT, 0, 0), 2);
}

// A 32-bit picture of the control as WM_PRINTCLIENT draws it.
class client_picture {
public:
    // Draws the window once, into a bitmap in memory, so the test does not depend on what is on
    // the screen or covers the window. The pixels can be read as long as the object lives.
    client_picture(HWND window, int width, int height) : width_(width) {
        BITMAPINFO info{};
        // The negative height makes the bitmap top-down, so that row 0 is the first in memory and
        // at() can index by y directly. At 32 bits a pixel the rows need no padding.
        info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
        // GDI may still hold drawing calls in a batch; they must be carried out before the bits
        // are read directly.
        GdiFlush();
    }
    ~client_picture() {
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    // The point must lie inside the picture; it is not checked. A pixel holds red in its high byte
    // and a COLORREF in its low one, so 0x00FF0000 in memory comes back as RGB(255, 0, 0), which
    // is 0x000000FF.
    COLORREF at(int x, int y) const {
        const std::uint32_t p = bits_[y * width_ + x];
        return RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
    }

private:
    int width_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    // Points into the bitmap's own memory, which goes when the bitmap is deleted.
    std::uint32_t* bits_ = nullptr;
};

// A 16 by 16 bitmap of one colour. The caller owns it and must delete it.
HBITMAP solid_bitmap(COLORREF colour) {
    const HDC screen = GetDC(nullptr);
    // Made from the screen's context, because a new memory context holds a monochrome bitmap and
    // would yield another such.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    const HDC dc = CreateCompatibleDC(screen);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const HBRUSH brush = CreateSolidBrush(colour);
    const RECT all{0, 0, 16, 16};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // Takes the bitmap out of the context before it is handed on, since it can be selected into
    // only one at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

TEST_F(outline_tree_test, DrawsPicturesButtonsLinesAndTheSelection) {
    // Image 0 all red, image 1 all green: each row shows its own.
    const HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR16, 2, 0);
    for (const COLORREF colour : {RGB(255, 0, 0), RGB(0, 255, 0)}) {
        const HBITMAP bitmap = solid_bitmap(colour);
        ImageList_Add(images, bitmap, nullptr);
        // The image list keeps its own copy of the picture.
        DeleteObject(bitmap);
    }
    SendMessageA(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    EXPECT_EQ(SendMessageA(tree_, TVM_GETIMAGELIST, TVSIL_NORMAL, 0), reinterpret_cast<LRESULT>(images));
    load_text(small_document);
    // The selection is drawn in the highlight colour only with the focus, so this has to come
    // before the picture is taken.
    SetFocus(tree_);
    SendMessageA(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(find("<b1> : 3")));

    RECT client;
    GetClientRect(tree_, &client);
    const client_picture picture(tree_, client.right, client.bottom);
    const COLORREF window = GetSysColor(COLOR_WINDOW), grey = GetSysColor(COLOR_GRAYTEXT);
    const int indent = int(SendMessageA(tree_, TVM_GETINDENT, 0, 0));
    const auto middle = [](const RECT& r) { return (r.top + r.bottom) / 2; };

    const RECT folder = rect_of(find("<a>"), true), leaf = rect_of(find("<a1> : 1"), true);
    // The middle of the 16-pixel picture that ends where the text begins. A node with children
    // shows image 0, a leaf image 1.
    EXPECT_EQ(picture.at(folder.left - 8, middle(folder)), RGB(255, 0, 0));
    EXPECT_EQ(picture.at(leaf.left - 8, middle(leaf)), RGB(0, 255, 0));
    // The button's box, grey with a minus for an open folder and a plus for
    // the declaration, which is said to have children but has none.
    const int folder_button = folder.left - 16 - indent + indent / 2;
    // Four pixels left of the centre is the box's edge. Two above the centre is empty in a minus
    // but crossed by the upright stroke of a plus, which tells the two apart.
    EXPECT_EQ(picture.at(folder_button - 4, middle(folder)), grey);
    EXPECT_EQ(picture.at(folder_button, middle(folder) - 2), window);
    const RECT prolog = rect_of(find("<?xml version=\"1.0\"?>"), true);
    EXPECT_NE(picture.at(prolog.left - 16 - indent + indent / 2, middle(prolog) - 2), window);
    // <a>'s line down past its children's rows to <b>: every other pixel.
    const int line = folder_button;
    int dots = 0;
    // The row of <a1> lies between <a> and <b>, so only their connecting line crosses this column.
    // A row 16 pixels high must give 8 grey ones.
    for (int y = leaf.top; y < leaf.bottom; ++y) dots += picture.at(line, y) == grey;
    EXPECT_EQ(dots, (leaf.bottom - leaf.top) / 2);
    // The selection, in the highlight colour while the tree has the focus.
    const RECT chosen = rect_of(find("<b1> : 3"), true);
    // Just inside the right edge of the text's rectangle, where the background shows and not a
    // letter.
    EXPECT_EQ(picture.at(chosen.right - 2, middle(chosen)), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(picture.at(leaf.right - 2, middle(leaf)), window);
    EXPECT_EQ(picture.at(client.right - 2, client.bottom - 2), window);  // below the rows
    ImageList_Destroy(images);
}

}  // namespace
}  // namespace velkor::win32
