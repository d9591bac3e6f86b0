// The main dialog's procedure: a table of message handlers over the viewer's
// model (viewer/main_window_model.h), which does what the commands do; here
// are only the controls, the layout and the colours.
#include <windows.h>
#include <commctrl.h>

#include "viewer/win32/main_dialog.h"

#include <cstring>
#include <optional>
#include <string>

#include "viewer/first_screen_sink.h"
#include "viewer/main_window_model.h"
#include "viewer/memory_outline.h"
#include "viewer/win32/pick_file.h"
#include "viewer/win32/outline_tree.h"

namespace velkor::win32 {
namespace {

// The rectangles the layout works from: the dialog's and its controls', in
// screen coordinates.
constexpr int layout_ids[] = {0, id_tree, id_search_text, id_node_text, id_search, id_open, id_close};
constexpr int rectangle_count = sizeof layout_ids / sizeof layout_ids[0];

// The layout's measures, in pixels of window rectangles, which take in the
// dialog's caption and frame as well as its client area.
constexpr int tree_width_margin = 16;   // the dialog's frame on both sides of the tree
constexpr int tree_height_margin = 48;  // the caption, the frame and the gaps around the row
constexpr int close_right_margin = 20;  // the frame and the gap right of the close button
constexpr int row_gap = 4;              // below the tree, and left of the search field
constexpr int field_gap = 3;            // between the two fields
constexpr int button_gap = 1;           // between two buttons

HINSTANCE instance = nullptr;

HTREEITEM item_of(NodeHandle node) { return reinterpret_cast<HTREEITEM>(node.value()); }

// The dialog's controls as the viewer's model sees them.
class dialog_parts final : public main_window_model::window {
public:
    explicit dialog_parts(HWND dialog) : dialog_(dialog), tree_(GetDlgItem(dialog, id_tree)) {}

    // The builder fills the tree's own outline, and the search reads it.
    OutlineSink& outline_sink() override { return building_; }
    const OutlineView& outline_view() override { return outline_tree_outline(tree_); }
    void outline_replaced() override { outline_tree_replaced(tree_); }
    void show_caption(const char* text) override { SetWindowTextA(dialog_, text); }
    void read_search_text(char* buffer, int capacity) override {
        GetDlgItemTextA(dialog_, id_search_text, buffer, capacity);
    }
    // The selection's notification fills the node-text field.
    void select_found(NodeHandle node) override {
        SendMessageA(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item_of(node)));
        SetFocus(tree_);
    }
    NodeHandle selected_node() override {
        return NodeHandle(static_cast<std::uintptr_t>(SendMessageA(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0)));
    }
    void show_node_text(const char* text) override { SetDlgItemTextA(dialog_, id_node_text, text); }
    std::string pick_document(const char* initial_folder, const picker_settings& settings) override {
        return pick_file(dialog_, instance, initial_folder, settings.title, filter_list(settings.filters).c_str());
    }
    void end() override { EndDialog(dialog_, 0); }

private:
    // The rows of a document that is still being built, on the screen: true
    // once they fill the tree. The dialog of the command line's document is
    // shown here, before its initialisation ends, and with its caption set.
    bool show_first_screen() {
        if (!IsWindowVisible(dialog_)) ShowWindow(dialog_, SW_SHOW);
        outline_tree_replaced(tree_);
        RedrawWindow(dialog_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        RECT client, last{};
        GetClientRect(tree_, &client);
        const auto item = SendMessageA(tree_, TVM_GETNEXTITEM, TVGN_LASTVISIBLE, 0);
        std::memcpy(&last, &item, sizeof item);
        return item && SendMessageA(tree_, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&last)) &&
               last.bottom >= client.bottom;
    }

    HWND dialog_;
    HWND tree_;
    detail::first_screen_sink building_{outline_tree_sink(tree_), [this] { return show_first_screen(); }};
};

// The window's state, from WM_INITDIALOG until the program ends.
struct main_window {
    explicit main_window(HWND dialog) : dialog(dialog), parts(dialog), model(parts, "c:\\") {}

    HWND dialog;  // null once the dialog is gone
    dialog_parts parts;
    main_window_model model;
    RECT initial{};  // the size below which the dialog cannot be made
    RECT captured[rectangle_count]{};
};

// Made by WM_INITDIALOG; the size messages before it find no window.
std::optional<main_window> window;

bool is_the_window(HWND dialog) { return window && window->dialog == dialog; }

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

const RECT& captured(int id) {
    for (int i = 0; i < rectangle_count; ++i)
        if (layout_ids[i] == id) return window->captured[i];
    return window->captured[0];
}

void capture_rectangles(HWND dialog) {
    for (int i = 0; i < rectangle_count; ++i) {
        const HWND control = layout_ids[i] ? GetDlgItem(dialog, layout_ids[i]) : dialog;
        if (!control || !GetWindowRect(control, &window->captured[i])) window->captured[i] = RECT{};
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
    const RECT last = window->captured[0];
    if (w == width(last) && h == height(last)) return;

    if (w > width(window->initial) && h > height(window->initial)) {
        const int tree_height = h - height(captured(id_search_text)) - tree_height_margin;
        move_control(dialog, id_tree, 0, 0, w - tree_width_margin, tree_height);
        const int row = tree_height + row_gap;
        move_control(dialog, id_search_text, row_gap, row);
        move_control(dialog, id_node_text, row_gap + width(captured(id_search_text)) + field_gap, row);
        int x = w - width(captured(id_close)) - close_right_margin;
        move_control(dialog, id_close, x, row);
        x -= width(captured(id_open)) + button_gap;
        move_control(dialog, id_open, x, row);
        x -= width(captured(id_search)) + button_gap;
        move_control(dialog, id_search, x, row);
        SendMessageA(dialog, WM_ENTERSIZEMOVE, 0, 0);
    } else {
        MoveWindow(dialog, last.left, last.top, width(last), height(last), TRUE);
    }
    InvalidateRect(dialog, nullptr, TRUE);
}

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

struct command_handler {
    int id;
    viewer_command command;
};

constexpr command_handler commands[] = {
    {id_search, viewer_command::search},
    {id_open, viewer_command::open},
    {id_close, viewer_command::close},
    {id_find_next, viewer_command::find_next},
    {id_find_previous, viewer_command::find_previous},
};

// The dialog's accelerators. A dialog's own message loop translates none, so
// a message filter, which the loop calls for every message, does it for the
// messages of the dialog and its controls.
HACCEL accelerators = nullptr;
HHOOK accelerator_hook = nullptr;

LRESULT CALLBACK translate_accelerators(int code, WPARAM wparam, LPARAM lparam) {
    auto* message = reinterpret_cast<MSG*>(lparam);
    if (code == MSGF_DIALOGBOX && window && window->dialog && accelerators &&
        (message->hwnd == window->dialog || IsChild(window->dialog, message->hwnd)) &&
        TranslateAcceleratorA(window->dialog, accelerators, message))
        return 1;
    return CallNextHookEx(accelerator_hook, code, wparam, lparam);
}

// Messages. Each handler returns what the procedure returns: 0 (not handled)
// for all but the colour messages.

INT_PTR on_init_dialog(HWND dialog, WPARAM, LPARAM parameter) {
    window.emplace(dialog);
    GetWindowRect(dialog, &window->initial);
    capture_rectangles(dialog);

    SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(LoadIconA(instance, "VELKOR")));
    SendDlgItemMessageA(dialog, id_tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(create_image_list()));
    SendDlgItemMessageA(dialog, id_search_text, EM_LIMITTEXT, search_field_limit, 0);
    SetWindowLongPtrA(dialog, DWLP_USER, parameter);
    if (!accelerators) accelerators = LoadAcceleratorsA(instance, "XML_VIEW_TREE");
    if (!accelerator_hook)
        accelerator_hook = SetWindowsHookExA(WH_MSGFILTER, translate_accelerators, nullptr, GetCurrentThreadId());

    const char* path = reinterpret_cast<const char*>(parameter);
    window->model.start(path ? path : "");
    return 0;
}

INT_PTR on_command(HWND dialog, WPARAM wparam, LPARAM) {
    if (!is_the_window(dialog)) return 0;
    for (const command_handler& handler : commands) {
        if (handler.id == LOWORD(wparam)) {
            window->model.run(handler.command);
            break;
        }
    }
    return 0;
}

INT_PTR on_close(HWND dialog, WPARAM, LPARAM) {
    EndDialog(dialog, 0);
    return 0;
}

INT_PTR on_notify(HWND dialog, WPARAM, LPARAM lparam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lparam);
    if (is_the_window(dialog) && header->idFrom == id_tree && header->code == TVN_SELCHANGEDA) {
        const auto* change = reinterpret_cast<const NMTREEVIEWA*>(lparam);
        window->model.selection_changed(NodeHandle(reinterpret_cast<std::uintptr_t>(change->itemNew.hItem)));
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
    if (is_the_window(dialog)) capture_rectangles(dialog);
    return 0;
}

INT_PTR on_exit_size_move(HWND dialog, WPARAM, LPARAM) {
    if (is_the_window(dialog)) lay_out(dialog);
    return 0;
}

// Not the viewer's own: it forgets a dialog that is gone, and its accelerators.
INT_PTR on_destroy(HWND dialog, WPARAM, LPARAM) {
    if (!is_the_window(dialog)) return 0;
    window->dialog = nullptr;
    if (accelerator_hook) UnhookWindowsHookEx(accelerator_hook);
    accelerator_hook = nullptr;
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

// The template's classes must be registered before it is created: the tree
// is ours, the buttons and fields the common controls' (with visual styles).
void prepare(HINSTANCE module) {
    instance = module;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    register_outline_tree(module);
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
