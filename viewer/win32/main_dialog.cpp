// The main dialog's procedure: a table of message handlers, and the window's
// state, which lives as long as the program.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <commctrl.h>

#include "viewer/win32/main_dialog.h"

#include "platform/codepage.h"
#include "platform/w1250.h"
#include "viewer/document_loader.h"
#include "viewer/tree_search.h"
#include "viewer/win32/pick_file.h"
#include "viewer/win32/tree_view_outline.h"

namespace velkor::win32 {
namespace {

// The rectangles the layout works from: the dialog's and its controls', in
// screen coordinates.
constexpr int layout_ids[] = {0, id_tree, id_search_text, id_node_text, id_search, id_open, id_close};
constexpr int rectangle_count = sizeof layout_ids / sizeof layout_ids[0];

struct main_window {
    HWND dialog = nullptr;  // set by WM_INITDIALOG; the size messages before it find no controls
    NodeHandle search_start;
    char last_path[260] = "";
    RECT initial{};  // the size below which the dialog cannot be made
    RECT captured[rectangle_count]{};
};

HINSTANCE instance = nullptr;
main_window window;

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

const RECT& captured(int id) {
    for (int i = 0; i < rectangle_count; ++i)
        if (layout_ids[i] == id) return window.captured[i];
    return window.captured[0];
}

void capture_rectangles(HWND dialog) {
    for (int i = 0; i < rectangle_count; ++i) {
        const HWND control = layout_ids[i] ? GetDlgItem(dialog, layout_ids[i]) : dialog;
        if (!control || !GetWindowRect(control, &window.captured[i])) window.captured[i] = RECT{};
    }
}

void move_control(HWND dialog, int id, int x, int y, int w, int h) {
    MoveWindow(GetDlgItem(dialog, id), x, y, w, h, TRUE);
}

// Keeps the control's captured size.
void move_control(HWND dialog, int id, int x, int y) {
    move_control(dialog, id, x, y, width(captured(id)), height(captured(id)));
}

// A larger dialog gets a larger tree and the row along its new bottom edge;
// one not larger than the initial size in both directions snaps back to the
// last size that was accepted.
void lay_out(HWND dialog) {
    RECT now;
    GetWindowRect(dialog, &now);
    const int w = width(now);
    const int h = height(now);
    const RECT last = window.captured[0];
    if (w == width(last) && h == height(last)) return;

    if (w > width(window.initial) && h > height(window.initial)) {
        const int tree_height = h - height(captured(id_search_text)) - 48;
        move_control(dialog, id_tree, 0, 0, w - 16, tree_height);
        const int row = tree_height + 4;
        move_control(dialog, id_search_text, 4, row);
        move_control(dialog, id_node_text, 4 + width(captured(id_search_text)) + 3, row);
        int x = w - width(captured(id_close)) - 20;
        move_control(dialog, id_close, x, row);
        x -= width(captured(id_open)) + 1;
        move_control(dialog, id_open, x, row);
        x -= width(captured(id_search)) + 1;
        move_control(dialog, id_search, x, row);
        SendMessageA(dialog, WM_ENTERSIZEMOVE, 0, 0);
    } else {
        MoveWindow(dialog, last.left, last.top, width(last), height(last), TRUE);
    }
    InvalidateRect(dialog, nullptr, TRUE);
}

HWND tree_of(HWND dialog) { return GetDlgItem(dialog, id_tree); }

HTREEITEM item_of(NodeHandle node) { return reinterpret_cast<HTREEITEM>(node.value()); }

// Image 0 the folder, image 1 the item; a picture that does not load is left out.
HIMAGELIST create_image_list() {
    const HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR16, 40, 0);
    ImageList_SetBkColor(list, GetSysColor(COLOR_WINDOW));
    for (const char* name : {"XML_FOLDER", "XML_ITEM"}) {
        if (const HBITMAP bitmap = LoadBitmapA(instance, name)) {
            ImageList_AddMasked(list, bitmap, RGB(0, 0, 0));
            DeleteObject(bitmap);
        }
    }
    return list;
}

NodeHandle load(HWND dialog, const char* path) {
    tree_view_outline outline(tree_of(dialog));
    return load_document(outline, path);
}

// Commands.

void search(HWND dialog) {
    char pattern[250] = "";
    GetDlgItemTextA(dialog, id_search_text, pattern, sizeof pattern);
    platform::ansi_upper(pattern);
    const HWND tree = tree_of(dialog);
    window.search_start = search_nodes(tree_view_outline(tree), window.search_start, pattern);
    if (window.search_start) {
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item_of(window.search_start)));
        SetFocus(tree);
    }
}

void open_document(HWND dialog) {
    const char* path = pick_file(dialog, instance, window.last_path, "Fájl kiválasztás"_w1250,
                                 "XML fájlok\0*.xml\0XSD fájlok\0*.XSD\0"_w1250);
    if (!*path) return;
    SetWindowTextA(dialog, path);
    lstrcpynA(window.last_path, path, sizeof window.last_path);
    window.search_start = load(dialog, path);
}

void close_dialog(HWND dialog) { EndDialog(dialog, 0); }

struct command_handler {
    int id;
    void (*run)(HWND dialog);
};

constexpr command_handler commands[] = {
    {id_search, search},
    {id_open, open_document},
    {id_close, close_dialog},
};

// Messages. Each handler returns what the procedure returns: 0 (not handled)
// for all but the colour messages.

INT_PTR on_init_dialog(HWND dialog, WPARAM, LPARAM parameter) {
    window = main_window{};
    window.dialog = dialog;
    GetWindowRect(dialog, &window.initial);
    capture_rectangles(dialog);

    SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(LoadIconA(instance, "VELKOR")));
    SendMessageA(tree_of(dialog), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(create_image_list()));
    SendDlgItemMessageA(dialog, id_search_text, EM_LIMITTEXT, 200, 0);
    SetWindowLongPtrA(dialog, DWLP_USER, parameter);
    lstrcpynA(window.last_path, "c:\\", sizeof window.last_path);

    const char* path = reinterpret_cast<const char*>(parameter);
    if (path && *path) {
        SetWindowTextA(dialog, path);
        window.search_start = load(dialog, path);
    }
    return 0;
}

INT_PTR on_command(HWND dialog, WPARAM wparam, LPARAM) {
    for (const command_handler& command : commands) {
        if (command.id == LOWORD(wparam)) {
            command.run(dialog);
            break;
        }
    }
    return 0;
}

INT_PTR on_close(HWND dialog, WPARAM, LPARAM) {
    close_dialog(dialog);
    return 0;
}

INT_PTR on_notify(HWND dialog, WPARAM, LPARAM lparam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lparam);
    if (header->idFrom == id_tree && header->code == TVN_SELCHANGEDA) {
        const auto* change = reinterpret_cast<const NMTREEVIEWA*>(lparam);
        char text[512];
        const NodeHandle node(reinterpret_cast<std::uintptr_t>(change->itemNew.hItem));
        SetDlgItemTextA(dialog, id_node_text, tree_view_outline(header->hwndFrom).node_text(node, text, 510));
    }
    return 0;
}

// Made on first use and kept until the program ends.
INT_PTR on_ctl_color_dialog(HWND, WPARAM, LPARAM) {
    static const HBRUSH brush = CreateSolidBrush(background_colour);
    return reinterpret_cast<INT_PTR>(brush);
}

// Also colours the read-only field 204, which edit controls paint as static.
INT_PTR on_ctl_color_static(HWND, WPARAM wparam, LPARAM) {
    static const HBRUSH brush = CreateSolidBrush(background_colour);
    SetBkColor(reinterpret_cast<HDC>(wparam), background_colour);
    return reinterpret_cast<INT_PTR>(brush);
}

// Maximising, restoring and every step of an interactive resize lay out.
INT_PTR on_size(HWND dialog, WPARAM wparam, LPARAM) {
    if (wparam == SIZE_MAXIMIZED || wparam == SIZE_RESTORED)
        SendMessageA(dialog, WM_EXITSIZEMOVE, 0, 0);
    return 0;
}

INT_PTR on_enter_size_move(HWND dialog, WPARAM, LPARAM) {
    if (dialog == window.dialog) capture_rectangles(dialog);
    return 0;
}

INT_PTR on_exit_size_move(HWND dialog, WPARAM, LPARAM) {
    if (dialog == window.dialog) lay_out(dialog);
    return 0;
}

// Not the viewer's own: it only forgets a dialog that is gone.
INT_PTR on_destroy(HWND dialog, WPARAM, LPARAM) {
    if (dialog == window.dialog) window.dialog = nullptr;
    return 0;
}

struct message_handler {
    UINT message;
    INT_PTR (*handle)(HWND dialog, WPARAM wparam, LPARAM lparam);
};

constexpr message_handler handlers[] = {
    {WM_INITDIALOG, on_init_dialog},
    {WM_COMMAND, on_command},
    {WM_CLOSE, on_close},
    {WM_NOTIFY, on_notify},
    {WM_CTLCOLORDLG, on_ctl_color_dialog},
    {WM_CTLCOLORSTATIC, on_ctl_color_static},
    {WM_SIZE, on_size},
    {WM_ENTERSIZEMOVE, on_enter_size_move},
    {WM_EXITSIZEMOVE, on_exit_size_move},
    {WM_DESTROY, on_destroy},
};

INT_PTR CALLBACK main_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    for (const message_handler& handler : handlers)
        if (handler.message == message) return handler.handle(dialog, wparam, lparam);
    return 0;
}

// The tree-view class must be registered before the template is created.
void prepare(HINSTANCE module) {
    instance = module;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
}

}  // namespace

int run_main_dialog(HINSTANCE module, const char* path) {
    prepare(module);
    return static_cast<int>(DialogBoxParamA(module, "XML_VIEW_TREE", GetActiveWindow(), main_dialog_proc,
                                            reinterpret_cast<LPARAM>(path)));
}

HWND create_main_dialog(HINSTANCE module, const char* path) {
    prepare(module);
    return CreateDialogParamA(module, "XML_VIEW_TREE", nullptr, main_dialog_proc, reinterpret_cast<LPARAM>(path));
}

}  // namespace velkor::win32
