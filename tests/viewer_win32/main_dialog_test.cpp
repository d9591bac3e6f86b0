// The main dialog, created from its real template and procedure (modeless,
// in this process) and driven with the messages a user's actions send.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/w1250.h"
#include "tests/support/test_support.h"
#include "tests/viewer_win32/tree_description.h"
#include "viewer/window_settings.h"
#include "viewer/win32/main_dialog.h"
#include "viewer/win32/outline_tree.h"
#include "viewer/win32/pick_file.h"
#include "tests/viewer_win32/tree_view_outline.h"

namespace velkor::win32 {
namespace {

// Written to disk as it stands, in the encoding its prolog names, while the node texts the tests
// read back are compared as Windows-1250 bytes.
constexpr char catalog_xml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<katalógus>
  <tétel id="1">
    <név>Kőműves kalapács</név>
    <ár>1200</ár>
  </tétel>
  <tétel id="2">
    <név>Fűrész</név>
  </tétel>
</katalógus>
)";

// Each node as tests/viewer_win32/tree_description.h reads it.
constexpr char catalog_outline[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> 0/0 +\n"
    "<katalógus> 0/0 + expanded\n"
    "  <tétel id=\"1\"> 0/0 + expanded\n"
    "    <név> : Kőműves kalapács 1/1\n"
    "    <ár> : 1200 1/1\n"
    "  <tétel id=\"2\"> 0/0 + expanded\n"
    "    <név> : Fűrész 1/1\n";

// Gives the ANSI form, cut to 1023 characters. The buffer starts empty, so a window without text
// gives "".
std::string window_text(HWND window) {
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::wstring window_text_w(HWND window) {
    wchar_t text[512] = L"";
    GetWindowTextW(window, text, 512);
    return text;
}

// A rectangle in the dialog's client coordinates.
RECT client_rect_of(HWND dialog, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    // The two points are the rectangle's corners, left-top and right-bottom; the null source
    // window means screen coordinates, which is what GetWindowRect returned.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

// What the open dialog was given, and what it answers.
struct open_dialog_call {
    int calls = 0;
    // A shallow copy: its pointers are only good while the dialog function runs, so the strings
    // below keep copies of the texts that the tests compare.
    OPENFILENAMEA dialog{};
    std::string filter;  // the whole list, NULs included, up to its empty name
    std::string initial_folder;
    std::string title;
    std::string answer;  // "" cancels
    // If not empty, the fake makes this the process's current directory, as a user browsing in the
    // real dialog can.
    std::string change_directory_to;
};
// Global because the replacement is a plain function pointer with no room for state. It outlives a
// test, so each test that uses it resets it first.
open_dialog_call open_call;

int fake_open_dialog(OPENFILENAMEA* dialog) {
    ++open_call.calls;
    open_call.dialog = *dialog;
    // The filter is a row of NUL-ended strings closed by an empty one. The walk goes from string
    // to string and stops on the empty one, so the copy holds every inner NUL but not the closing
    // one.
    const char* end = dialog->lpstrFilter;
    while (*end) end += std::strlen(end) + 1;
    open_call.filter.assign(dialog->lpstrFilter, end);
    // A null pointer is recorded as "(null)", which keeps it apart from an empty text.
    open_call.initial_folder = dialog->lpstrInitialDir ? dialog->lpstrInitialDir : "(null)";
    open_call.title = dialog->lpstrTitle ? dialog->lpstrTitle : "(null)";
    if (!open_call.change_directory_to.empty()) SetCurrentDirectoryA(open_call.change_directory_to.c_str());
    if (open_call.answer.empty()) return FALSE;
    // Copies at most nMaxFile - 1 characters and a NUL, so an answer too long for the caller's
    // buffer is cut, not written past its end.
    lstrcpynA(dialog->lpstrFile, open_call.answer.c_str(), dialog->nMaxFile);
    return TRUE;
}

// SetUp puts the fake open dialog in place, but the window appears only when a test calls create,
// so each test chooses the path. The helpers then send messages synchronously, which lets a test
// check the result on the next line.
class main_dialog_test : public testing::Test {
protected:
    void SetUp() override {
        catalog_ = scratch_.file("catalog.xml");
        test::write_file(catalog_, catalog_xml);
        open_call = open_dialog_call{};
        previous_open_dialog_ = set_open_dialog(fake_open_dialog);
    }
    void TearDown() override {
        // Null when a test has already destroyed its window or creation failed. The window goes
        // before the previous open dialog function is put back.
        if (dialog_) DestroyWindow(dialog_);
        set_open_dialog(previous_open_dialog_);
    }

    void create(const std::string& path) {
        // The dialog keeps the pointer it is given, not a copy of the text, so the path has to
        // live in the fixture as long as the window does.
        path_ = path;
        dialog_ = create_main_dialog(GetModuleHandleA(nullptr), path_.c_str());
        ASSERT_NE(dialog_, nullptr);
    }

    HWND control(int id) const { return GetDlgItem(dialog_, id); }
    HWND tree() const { return control(id_tree); }

    std::string outline() const { return describe_tree(tree()); }

    void press(int id) {
        // What a button sends its parent when clicked: the id and BN_CLICKED packed in one
        // parameter, the button's handle in the other.
        SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control(id)));
    }

    void search_for(const char* text) {
        SetWindowTextA(control(id_search_text), text);
        press(id_search);
    }

    // The selected node's text ("" for none) and field 204's.
    std::string selected() const {
        const HTREEITEM item = next_item(tree(), nullptr, TVGN_CARET);
        if (!item) return "";
        // Larger than the 511 characters at which long tags are cut, so this buffer never shortens
        // the text further.
        char text[600];
        // The outline's node handle is the tree item's own handle value, so the cast is all the
        // conversion needed.
        return tree_view_outline(tree()).node_text(NodeHandle(reinterpret_cast<std::uintptr_t>(item)), text,
                                                   sizeof text);
    }
    std::string node_field() const { return window_text(control(id_node_text)); }

    // Selecting a null item clears the selection. Tests call it after create because the tree may
    // already have selected its first node on getting the focus, which would hide what a search
    // selects.
    void unselect() { SendMessageA(tree(), TVM_SELECTITEM, TVGN_CARET, 0); }

    // A key as the dialog manager sees it in the message loop.
    void key(HWND focus, WPARAM virtual_key) {
        SetFocus(focus);
        MSG message{};
        message.hwnd = focus;
        message.message = WM_KEYDOWN;
        message.wParam = virtual_key;
        // Here Enter becomes a click of the default button and Escape an IDCANCEL command; keys
        // the dialog manager has no use for go on to the focused control.
        IsDialogMessageA(dialog_, &message);
    }

    // A key as the dialog's own loop sees it: it runs the message filters
    // first, which translate the accelerators.
    void accelerator_key(HWND focus, WPARAM virtual_key, bool shift) {
        SetFocus(focus);
        BYTE keys[256];
        GetKeyboardState(keys);
        // Accelerator translation reads Shift from the thread's key state, not from the message,
        // so the state has to be set before the message is handled. The high bit means the key is
        // down.
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        MSG message{};
        message.hwnd = focus;
        message.message = WM_KEYDOWN;
        message.wParam = virtual_key;
        // A nonzero result means a filter has used the message up; passing it to the dialog as
        // well would handle the key twice.
        if (!CallMsgFilterA(&message, MSGF_DIALOGBOX)) IsDialogMessageA(dialog_, &message);
        // Shift is released whatever the step asked for, so that it does not stay down for later
        // keys.
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    }

    test::scratch_dir scratch_;
    std::string catalog_;
    std::string path_;
    HWND dialog_ = nullptr;
    open_dialog_function previous_open_dialog_ = nullptr;
};

TEST_F(main_dialog_test, TemplateGivesTheControlsTextsPlacesAndStyles) {
    create("");
    struct expected_control {
        int id;
        const char* class_name;
        const char* text;
        RECT units;  // left, top, right, bottom in dialog units
        LONG style;
    };
    const expected_control controls[] = {
        {id_tree, outline_tree_class, "", {0, 0, 500, 278}, 0x50810007},
        {id_search_text, "Edit", "", {2, 280, 142, 292}, 0x50810000},
        {id_node_text, "Edit", "", {144, 280, 284, 292}, 0x50810880},
        {id_search, "Button", "&Keres", {286, 280, 356, 292}, 0x50010301},
        {id_open, "Button", "&Megnyit", {357, 280, 427, 292}, 0x50010300},
        {id_close, "Button", "&Bezár"_w1250, {428, 280, 498, 292}, 0x50010300},
    };
    for (const expected_control& c : controls) {
        SCOPED_TRACE(c.id);
        const HWND window = control(c.id);
        ASSERT_NE(window, nullptr);
        char class_name[64] = "";
        GetClassNameA(window, class_name, sizeof class_name);
        // Window class names do not depend on letter case, so the comparison ignores it.
        EXPECT_STRCASEEQ(class_name, c.class_name);
        EXPECT_EQ(window_text(window), c.text);
        // Dialog units depend on the dialog's font, so the expected pixels are worked out from the
        // live dialog and hold at any screen resolution.
        RECT pixels = c.units;
        MapDialogRect(dialog_, &pixels);
        const RECT actual = client_rect_of(dialog_, window);
        EXPECT_EQ(actual.left, pixels.left);
        EXPECT_EQ(actual.top, pixels.top);
        EXPECT_EQ(width(actual), width(pixels));
        EXPECT_EQ(height(actual), height(pixels));
        // With DS_3DLOOK the system draws a border as a sunken edge instead.
        LONG style = GetWindowLongA(window, GWL_STYLE);
        if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) style |= WS_BORDER;
        EXPECT_EQ(style, c.style);
    }
    // The resource holds the texts in Unicode; the ANSI forms above are their
    // Windows-1250 bytes.
    EXPECT_EQ(window_text_w(control(id_close)), L"&Bezár");
    EXPECT_EQ(window_text_w(dialog_), L"Velkor Szoftver - Használat : Velkor <fájlnév>");
    EXPECT_EQ(window_text(dialog_), usage_caption);  // the terminal window's too

    // The system adds WS_CLIPSIBLINGS to every top-level window.
    EXPECT_EQ(static_cast<unsigned long>(GetWindowLongA(dialog_, GWL_STYLE)) & ~WS_CLIPSIBLINGS, 0x90CF0844ul);
    // The tree ends at 278, the row of controls runs from 280 to 292, and two more units below it
    // make 294.
    RECT client, units{0, 0, 500, 294};
    GetClientRect(dialog_, &client);
    MapDialogRect(dialog_, &units);
    EXPECT_EQ(width(client), width(units));
    EXPECT_EQ(height(client), height(units));

    LOGFONTA font{};
    ASSERT_TRUE(GetObjectA(reinterpret_cast<HFONT>(SendMessageA(dialog_, WM_GETFONT, 0, 0)), sizeof font, &font));
    EXPECT_STREQ(font.lfFaceName, "Segoe UI");
    const HDC screen = GetDC(nullptr);
    // A negative height gives the size of the characters without the internal leading. Ten points
    // at 96 dots per inch are 960 / 72, rounded to 13, so -13.
    EXPECT_EQ(font.lfHeight, -MulDiv(10, GetDeviceCaps(screen, LOGPIXELSY), 72));
    ReleaseDC(nullptr, screen);

    EXPECT_EQ(SendMessageA(control(id_search_text), EM_GETLIMITTEXT, 0, 0), 200);
    EXPECT_NE(SendMessageA(dialog_, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(outline(), "");
}

// A colour as a 16-bit image list keeps it: close, not equal.
bool near_colour(COLORREF actual, int r, int g, int b) {
    // Five bits a channel leave steps of 8, so a stored value can be off by up to 7.
    return std::abs(GetRValue(actual) - r) <= 8 && std::abs(GetGValue(actual) - g) <= 8 &&
           std::abs(GetBValue(actual) - b) <= 8;
}

TEST_F(main_dialog_test, PathGivenAtCreationIsShownAndOpened) {
    create(catalog_);
    EXPECT_EQ(window_text(dialog_), catalog_);
    EXPECT_EQ(outline(), catalog_outline);
    // Compares pointers, not texts: the dialog must hold the caller's own string.
    EXPECT_EQ(reinterpret_cast<const char*>(GetWindowLongPtrA(dialog_, DWLP_USER)), path_.c_str());

    // Image 0 is the folder (yellow body), image 1 the item (pale paper).
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageA(tree(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
    ASSERT_NE(images, nullptr);
    ASSERT_EQ(ImageList_GetImageCount(images), 2);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
    const HDC dc = CreateCompatibleDC(nullptr);
    // Two 16 by 16 images side by side; 32 bits a pixel, so the canvas itself adds no rounding to
    // the colours read back.
    const HBITMAP canvas = CreateBitmap(32, 16, 1, 32, nullptr);
    const HGDIOBJ old = SelectObject(dc, canvas);
    ImageList_Draw(images, 0, dc, 0, 0, ILD_NORMAL);
    ImageList_Draw(images, 1, dc, 16, 0, ILD_NORMAL);
    EXPECT_TRUE(near_colour(GetPixel(dc, 7, 9), 255, 208, 72));
    EXPECT_TRUE(near_colour(GetPixel(dc, 16 + 7, 9), 236, 243, 255));
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
}

TEST_F(main_dialog_test, PathThatCannotBeOpenedShowsItsCaptionAndAnEmptyTree) {
    const std::string missing = scratch_.file("nincs\\ilyen.xml");
    create(missing);
    EXPECT_EQ(window_text(dialog_), missing);
    EXPECT_EQ(outline(), "");
    search_for("");  // even the empty pattern finds nothing
    EXPECT_EQ(selected(), "");
}

TEST_F(main_dialog_test, DeepElementsAreExpandedDownToTheEighthLevel) {
    std::string xml = "<?xml version=\"1.0\"?>\n";
    for (int level = 1; level <= 10; ++level) xml += "<e" + std::to_string(level) + ">\n";
    xml += "<leaf>x</leaf>\n";
    for (int level = 10; level >= 1; --level) xml += "</e" + std::to_string(level) + ">\n";
    const std::string path = scratch_.file("deep.xml");
    test::write_file(path, xml);
    create(path);
    std::string expected = "<?xml version=\"1.0\"?> 0/0 +\n";
    // Level 1 has no indent and each level adds two spaces, which puts the leaf inside <e10> at
    // 20. <e9> and <e10> have children but stay collapsed.
    for (int level = 1; level <= 10; ++level)
        expected += std::string(2 * (level - 1), ' ') + "<e" + std::to_string(level) + "> 0/0 +" +
                    (level <= 8 ? " expanded" : "") + "\n";
    expected += std::string(20, ' ') + "<leaf> : x 1/1\n";
    EXPECT_EQ(outline(), expected);
}

TEST_F(main_dialog_test, SearchSelectsFromTheLastFoundNodeOnwards) {
    create(catalog_);
    unselect();
    const std::string hammer = "<név> : Kőműves kalapács"_w1250;

    search_for("kőműves"_w1250);  // any letter case, accents included
    EXPECT_EQ(selected(), hammer);
    EXPECT_EQ(node_field(), hammer);
    EXPECT_EQ(GetFocus(), tree());

    search_for("KALAPÁCS"_w1250);  // the node found last is looked at first
    EXPECT_EQ(selected(), hammer);

    search_for("1200");
    EXPECT_EQ(selected(), "<ár> : 1200"_w1250);
    EXPECT_EQ(node_field(), "<ár> : 1200"_w1250);

    // Only the rest of that level is searched: the second item is not reached
    // and nothing new is selected; the next search starts again at the top.
    search_for("fűrész"_w1250);
    EXPECT_EQ(selected(), "<ár> : 1200"_w1250);
    search_for("fűrész"_w1250);
    EXPECT_EQ(selected(), "<név> : Fűrész"_w1250);
}

TEST_F(main_dialog_test, SearchThatFindsNothingStartsAgainAtTheTop) {
    create(catalog_);
    unselect();
    search_for("nincs ilyen");
    EXPECT_EQ(selected(), "");
    EXPECT_EQ(node_field(), "");
    search_for("xml");  // the first node is tested first
    EXPECT_EQ(selected(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

// Right after a document opens F3 tests the first node first, though the
// tree selected it on getting the focus; once the selection has moved, F3
// goes on after it.
TEST_F(main_dialog_test, F3RightAfterADocumentOpensTestsTheFirstNodeFirst) {
    create(catalog_);
    // Every node's text begins with '<', so this pattern matches wherever the search looks first,
    // and the node selected shows where it started.
    SetWindowTextA(control(id_search_text), "<");
    const std::string prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    accelerator_key(tree(), VK_F3, false);
    EXPECT_EQ(selected(), prolog);
    accelerator_key(tree(), VK_F3, false);
    EXPECT_EQ(selected(), "<katalógus>"_w1250);

    open_call.answer = catalog_;  // the same document again, by the open dialog
    press(id_open);
    // Down and up again: the selection is back on the first node, but it has moved since the
    // document opened, so the next F3 goes on to the second node.
    key(tree(), VK_DOWN);
    key(tree(), VK_UP);
    EXPECT_EQ(selected(), prolog);
    accelerator_key(tree(), VK_F3, false);
    EXPECT_EQ(selected(), "<katalógus>"_w1250);
}

TEST_F(main_dialog_test, F3AndShiftF3FindTheNextAndThePreviousMatch) {
    create(catalog_);
    unselect();
    // Only the two <név> nodes match, so the steps below swing between them and show the direction
    // and the wrap at both ends.
    SetWindowTextA(control(id_search_text), "<n");
    struct step {
        HWND focus;
        bool shift;
        const char* selected;
    };
    const std::string hammer = "<név> : Kőműves kalapács"_w1250, saw = "<név> : Fűrész"_w1250;
    // Each step starts from the node the step before selected. The focus moves through different
    // controls to show that F3 works from each of them, and every find puts it back on the tree.
    const step steps[] = {
        {control(id_search_text), false, hammer.c_str()},  // nothing selected: from the first node
        {tree(), false, saw.c_str()},
        {control(id_node_text), false, hammer.c_str()},    // round the end
        {control(id_search), true, saw.c_str()},           // and back round the beginning
        {tree(), true, hammer.c_str()},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.selected);
        accelerator_key(s.focus, VK_F3, s.shift);
        EXPECT_EQ(selected(), s.selected);
        EXPECT_EQ(node_field(), s.selected);
        EXPECT_EQ(GetFocus(), tree());
    }
    // The search button goes on from the node found.
    SetWindowTextA(control(id_search_text), "<ár>"_w1250);
    // The last step left the first <név> selected, and <ár> is the node right after it.
    press(id_search);
    EXPECT_EQ(selected(), "<ár> : 1200"_w1250);
    // Nothing found changes nothing; F3 with another key does nothing.
    SetWindowTextA(control(id_search_text), "nincs");
    accelerator_key(tree(), VK_F3, false);
    EXPECT_EQ(selected(), "<ár> : 1200"_w1250);
    SetWindowTextA(control(id_search_text), "<n");
    accelerator_key(tree(), VK_F4, false);
    EXPECT_EQ(selected(), "<ár> : 1200"_w1250);
}

TEST_F(main_dialog_test, EnterInTheSearchFieldSearchesAndEscapeDoesNothing) {
    create(catalog_);
    unselect();
    SetWindowTextA(control(id_search_text), "1200");
    key(control(id_search_text), VK_RETURN);
    EXPECT_EQ(selected(), "<ár> : 1200"_w1250);

    key(control(id_search_text), VK_ESCAPE);
    // The command the dialog manager makes of Escape; sent by itself it must leave the dialog open
    // too.
    SendMessageA(dialog_, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(IsWindowVisible(dialog_));
    EXPECT_EQ(window_text(dialog_), catalog_);
}

TEST_F(main_dialog_test, CloseButtonAndCloseBoxEndTheDialog) {
    for (const bool close_box : {false, true}) {
        SCOPED_TRACE(close_box);
        create(catalog_);
        ASSERT_TRUE(IsWindowVisible(dialog_));
        if (close_box)
            SendMessageA(dialog_, WM_CLOSE, 0, 0);
        else
            press(id_close);
        EXPECT_FALSE(IsWindowVisible(dialog_));  // a modeless dialog is hidden by EndDialog
        // The next round's create overwrites the handle, so the window has to be destroyed here;
        // the null then keeps TearDown from destroying it a second time.
        DestroyWindow(dialog_);
        dialog_ = nullptr;
    }
}

TEST_F(main_dialog_test, SelectionShowsAtMost509CharactersOfTheNodeText) {
    // Self-closing elements, whose node lines are their tags as written (a
    // tag longer than 511 characters is cut to that).
    std::string xml = "<?xml version=\"1.0\"?>\n<r>\n<a/>\n";
    const std::size_t lengths[] = {508, 509, 510, 600};
    // The markup around the value takes 9 characters, six before it and three after, so a tag of
    // 508 characters carries 499 of 'v'.
    for (const std::size_t length : lengths) xml += "<a b=\"" + std::string(length - 9, 'v') + "\"/>\n";
    xml += "</r>\n";
    const std::string path = scratch_.file("long.xml");
    test::write_file(path, xml);
    create(path);
    // The first top-level node is the prolog; its next sibling is <r>, whose children are the tags
    // to check.
    const HTREEITEM root = next_item(tree(), next_item(tree(), nullptr, TVGN_ROOT), TVGN_NEXT);
    std::size_t shown = 0;
    for (HTREEITEM item = next_item(tree(), root, TVGN_CHILD); item; item = next_item(tree(), item, TVGN_NEXT), ++shown) {
        SendMessageA(tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        const std::string text = selected();
        SCOPED_TRACE(text.size());
        // The first child is the four-character <a/>, so the lengths are shifted by one. The tag
        // of 600 characters comes back as 511, and the field below shows 509 of them.
        EXPECT_EQ(text.size(), shown == 0 ? 4 : std::min<std::size_t>(lengths[shown - 1], 511));
        EXPECT_EQ(node_field(), text.substr(0, 509));
    }
    EXPECT_EQ(shown, 5u);
}

TEST_F(main_dialog_test, OpenAsksForAnXmlFileAndShowsIt) {
    create("");
    char directory[MAX_PATH];
    GetCurrentDirectoryA(sizeof directory, directory);
    open_call.answer = catalog_;
    // The fake leaves the process in another directory; the comparison further down shows that
    // opening a file puts the old one back.
    open_call.change_directory_to = scratch_.path().string();
    press(id_open);

    ASSERT_EQ(open_call.calls, 1);
    // A reference into the global record, so these checks must come before the second press, which
    // overwrites it.
    const OPENFILENAMEA& d = open_call.dialog;
    EXPECT_EQ(d.lStructSize, 76u);
    EXPECT_EQ(d.hwndOwner, dialog_);
    EXPECT_EQ(d.hInstance, GetModuleHandleA(nullptr));
    // The length is given because the text has NULs inside: 10 + 1 and 5 + 1 characters for each
    // of the two pairs, 34 in all.
    EXPECT_EQ(open_call.filter, std::string("XML fájlok\0*.xml\0XSD fájlok\0*.XSD\0"_w1250, 34));
    EXPECT_EQ(d.nFilterIndex, 1u);
    EXPECT_EQ(d.nMaxFile, 128u);
    EXPECT_EQ(d.nMaxFileTitle, 128u);
    EXPECT_NE(d.lpstrFileTitle, nullptr);
    EXPECT_EQ(open_call.initial_folder, "c:\\");
    EXPECT_EQ(open_call.title, "Fájl kiválasztás"_w1250);
    EXPECT_EQ(d.Flags, 0x81804u);

    char after[MAX_PATH];
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(after, directory);
    EXPECT_EQ(window_text(dialog_), catalog_);
    EXPECT_EQ(outline(), catalog_outline);

    // The next dialog starts where the last document was.
    open_call.answer.clear();
    press(id_open);
    // What is handed over is the whole path of the last document, not just its folder.
    EXPECT_EQ(open_call.initial_folder, catalog_);
}

// The tree's item count at every paint of it.
std::vector<LRESULT> counts_painted;
WNDPROC tree_proc = nullptr;
// Stands in front of the tree's own procedure and passes every message on. The count is asked of
// the original procedure directly, before the paint is carried out.
LRESULT CALLBACK counting_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) counts_painted.push_back(CallWindowProcA(tree_proc, window, TVM_GETCOUNT, 0, 0));
    return CallWindowProcA(tree_proc, window, message, wparam, lparam);
}

TEST_F(main_dialog_test, ABigDocumentsFirstRowsAreDrawnWhileItIsBuilt) {
    std::string xml = "<?xml version=\"1.0\"?>\n<r>\n";
    for (int i = 0; i < 3000; ++i) xml += "<a>" + std::to_string(i) + "</a>\n";
    test::write_file(scratch_.file("big.xml"), xml + "</r>\n");
    create("");
    // Draws what is still pending from creation, so the first paint counted below belongs to the
    // opening of the document.
    UpdateWindow(dialog_);
    counts_painted.clear();
    tree_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(tree(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(counting_proc)));
    open_call.answer = scratch_.file("big.xml");
    press(id_open);
    // The tree gets its own procedure back before the checks, so a failed assertion cannot leave
    // the counting one in place.
    SetWindowLongPtrA(tree(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(tree_proc));
    ASSERT_FALSE(counts_painted.empty());
    // The finished tree has 3002 items: the prolog, <r> and 3000 of <a>. A first paint with a
    // count strictly between 2 and 3002 therefore came after some rows were added and before the
    // last one.
    EXPECT_GT(counts_painted.front(), 2);
    EXPECT_LT(counts_painted.front(), 3002);
    EXPECT_EQ(SendMessageA(tree(), TVM_GETCOUNT, 0, 0), 3002);
}

TEST_F(main_dialog_test, CancelledOpenChangesNothing) {
    create(catalog_);
    unselect();
    search_for("kalapács"_w1250);
    press(id_open);  // no answer: cancelled
    EXPECT_EQ(open_call.calls, 1);
    EXPECT_EQ(window_text(dialog_), catalog_);
    EXPECT_EQ(outline(), catalog_outline);
    search_for("kalapács"_w1250);  // still searching from the node found
    EXPECT_EQ(selected(), "<név> : Kőműves kalapács"_w1250);
}

TEST_F(main_dialog_test, FailedOpenEmptiesTheTreeAndEndsTheSearch) {
    create(catalog_);
    unselect();
    open_call.answer = scratch_.file("missing.xml");
    press(id_open);
    EXPECT_EQ(window_text(dialog_), open_call.answer);
    EXPECT_EQ(outline(), "");
    // Trying to open a file that is not there must not create it.
    EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "missing.xml"));
    search_for("");
    EXPECT_EQ(selected(), "");
}

// Runs without the fixture, so it resets the record, installs the fake and puts the previous
// function back itself.
TEST(pick_file_test, DefaultsOfferEveryFileWithTheDefaultTitle) {
    open_call = open_dialog_call{};
    open_call.answer = "C:\\a.xml";
    const open_dialog_function previous = set_open_dialog(fake_open_dialog);
    EXPECT_STREQ(pick_file(nullptr, nullptr, nullptr, nullptr, nullptr), "C:\\a.xml");
    // Again an explicit length for the inner NULs: 11 + 1 for the name and 3 + 1 for the pattern
    // make 16.
    EXPECT_EQ(open_call.filter, std::string("Összes fájl\0*.*\0"_w1250, 16));
    EXPECT_EQ(open_call.title, "Fálj kiválasztás"_w1250);
    EXPECT_EQ(open_call.initial_folder, "(null)");
    open_call.answer.clear();
    // Cancelling gives an empty string, not a null pointer.
    EXPECT_STREQ(pick_file(nullptr, nullptr, "c:\\", nullptr, nullptr), "");
    set_open_dialog(previous);
}

// Resizing: the captured sizes are those of the template, in pixels.
class main_dialog_resize_test : public main_dialog_test {
protected:
    void SetUp() override {
        main_dialog_test::SetUp();
        create(catalog_);
        GetWindowRect(dialog_, &initial_);
        // Measured before any resize, because the row's controls keep these sizes. The tree is
        // left out, as its size follows the dialog's.
        for (int id : {id_search_text, id_node_text, id_search, id_open, id_close}) {
            RECT r;
            GetWindowRect(control(id), &r);
            sizes_[id] = {width(r), height(r)};
        }
    }

    // The corner stays where it was and only the size changes. The sizes are those of the whole
    // window with its frame, not of the client area.
    void resize(int w, int h) { MoveWindow(dialog_, initial_.left, initial_.top, w, h, TRUE); }

    RECT at(int id) const { return client_rect_of(dialog_, control(id)); }

    // For a 600 by 400 window with a search field 20 high, the tree is 400 - 20 - 48 = 332 high
    // and the row starts at 336. If the buttons are 100 wide, they stand at 480, 379 and 278,
    // counted from the right edge with one pixel between them.
    void expect_row_along_bottom(int w, int h) {
        const int tree_height = h - sizes_[id_search_text].cy - 48;
        const int row = tree_height + 4;
        const RECT tree_at = at(id_tree);
        EXPECT_EQ(tree_at.left, 0);
        EXPECT_EQ(tree_at.top, 0);
        EXPECT_EQ(width(tree_at), w - 16);
        EXPECT_EQ(height(tree_at), tree_height);
        const int close_x = w - sizes_[id_close].cx - 20;
        const int open_x = close_x - (sizes_[id_open].cx + 1);
        const struct {
            int id, x;
        } row_controls[] = {
            {id_search_text, 4},
            {id_node_text, 4 + sizes_[id_search_text].cx + 3},
            {id_close, close_x},
            {id_open, open_x},
            {id_search, open_x - (sizes_[id_search].cx + 1)},
        };
        for (const auto& c : row_controls) {
            SCOPED_TRACE(c.id);
            const RECT r = at(c.id);
            EXPECT_EQ(r.left, c.x);
            EXPECT_EQ(r.top, row);
            EXPECT_EQ(width(r), sizes_[c.id].cx);
            EXPECT_EQ(height(r), sizes_[c.id].cy);
        }
    }

    RECT initial_{};
    std::map<int, SIZE> sizes_;
};

TEST_F(main_dialog_resize_test, LargerDialogLaysTheRowAlongTheNewBottomEdge) {
    const int w = width(initial_), h = height(initial_);
    // Each size is added to the initial one, not to the size before. The third is narrower than
    // the second and is still accepted, so the limit is the initial size.
    for (const SIZE grow : {SIZE{1, 1}, SIZE{150, 100}, SIZE{10, 250}}) {
        SCOPED_TRACE(testing::Message() << grow.cx << "x" << grow.cy);
        resize(w + grow.cx, h + grow.cy);
        RECT now;
        GetWindowRect(dialog_, &now);
        EXPECT_EQ(width(now), w + grow.cx);
        EXPECT_EQ(height(now), h + grow.cy);
        expect_row_along_bottom(w + grow.cx, h + grow.cy);
    }
}

TEST_F(main_dialog_resize_test, DialogNotLargerInBothDirectionsSnapsBack) {
    const int w = width(initial_), h = height(initial_);
    resize(w + 40, h + 30);  // accepted
    // Equal to the initial size, larger in one direction only, or smaller: all are refused. The
    // dialog returns to the last accepted size, 40 by 30 larger than the initial one, and the row
    // must be laid out for that.
    for (const SIZE size : {SIZE{w, h}, SIZE{w, h + 100}, SIZE{w + 100, h}, SIZE{w - 50, h - 50},
                            SIZE{w + 100, h - 1}}) {
        SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
        resize(size.cx, size.cy);
        RECT now;
        GetWindowRect(dialog_, &now);
        EXPECT_EQ(now.left, initial_.left);
        EXPECT_EQ(now.top, initial_.top);
        EXPECT_EQ(width(now), w + 40);
        EXPECT_EQ(height(now), h + 30);
        expect_row_along_bottom(w + 40, h + 30);
    }
}

TEST_F(main_dialog_test, ColourMessagesPaintTheBackground) {
    create("");
    const HDC dc = CreateCompatibleDC(nullptr);
    // These messages carry the device context and the window as parameters and return the brush to
    // paint with as their result.
    const auto brush_of = [&](UINT message, HWND from) {
        return reinterpret_cast<HBRUSH>(SendMessageA(dialog_, message, reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(from)));
    };
    const HBRUSH dialog_brush = brush_of(WM_CTLCOLORDLG, dialog_);
    // Black first, so the colour read back afterwards can only have been set by the handler.
    SetBkColor(dc, RGB(0, 0, 0));
    const HBRUSH static_brush = brush_of(WM_CTLCOLORSTATIC, control(id_node_text));
    EXPECT_EQ(GetBkColor(dc), static_cast<COLORREF>(0xD2F1FF));
    DeleteDC(dc);

    ASSERT_NE(dialog_brush, nullptr);
    ASSERT_NE(static_brush, nullptr);
    EXPECT_NE(dialog_brush, static_brush);
    for (const HBRUSH brush : {dialog_brush, static_brush}) {
        LOGBRUSH info{};
        ASSERT_TRUE(GetObjectA(brush, sizeof info, &info));
        EXPECT_EQ(info.lbStyle, static_cast<UINT>(BS_SOLID));
        // A COLORREF keeps red in its lowest byte, so this is red 255, green 241 and blue 210.
        EXPECT_EQ(info.lbColor, static_cast<COLORREF>(0xD2F1FF));
    }
    // Made once, kept.
    EXPECT_EQ(brush_of(WM_CTLCOLORDLG, dialog_), dialog_brush);
}

// The program's own way in: the modal dialog, closed from a timer.
HWND modal_dialog = nullptr;
// The timer belongs to no window, so this is called from the message loop of the modal dialog, on
// the same thread as the test.
void CALLBACK close_modal_dialog(HWND, UINT, UINT_PTR timer, DWORD) {
    // Stopped first, so it cannot fire again while the dialog is closing.
    KillTimer(nullptr, timer);
    modal_dialog = GetActiveWindow();
    if (!modal_dialog) modal_dialog = FindWindowA("#32770", nullptr);
    SendMessageA(modal_dialog, WM_CLOSE, 0, 0);
}

TEST(run_main_dialog_test, RunsModallyUntilClosed) {
    test::scratch_dir scratch;
    const std::string path = scratch.file("catalog.xml");
    test::write_file(path, catalog_xml);
    // Set before the call that blocks. It can only fire once the dialog's loop dispatches
    // messages, so clearing the handle on the next line does not race with it.
    SetTimer(nullptr, 0, 50, close_modal_dialog);
    modal_dialog = nullptr;
    EXPECT_EQ(run_main_dialog(GetModuleHandleA(nullptr), path.c_str()), 0);
    EXPECT_NE(modal_dialog, nullptr);
    // The handle is kept from the callback; by the time the modal call returns, its window must be
    // gone.
    EXPECT_FALSE(IsWindow(modal_dialog));
}

}  // namespace
}  // namespace velkor::win32
