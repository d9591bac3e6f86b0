// The tree control: its state, the drawing of a row, and a table of message
// handlers, as a tree view with TVS_HASBUTTONS, TVS_HASLINES and
// TVS_LINESATROOT draws and behaves.
#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include "viewer/win32/outline_tree.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "viewer/memory_outline.h"
#include "viewer/tree_navigation.h"
#include "viewer/type_ahead.h"

namespace velkor::win32 {
namespace {

// Pixels of the layout, as the system's tree view has them.
constexpr int indent = 19;      // from one level to the next
constexpr int text_margin = 2;  // inside the text's box, on both sides
constexpr int button_half = 4;  // the button is a box of 9 by 9
constexpr int sign_half = 2;    // its + or -

HTREEITEM item_of(node_id node) { return node == no_node ? nullptr : reinterpret_cast<HTREEITEM>(std::uintptr_t(node) + 1); }

class outline_tree;

// Forwards to the control's outline and marks its rows as out of date, so
// that nothing is drawn from rows of a document that is being replaced.
class rows_watch final : public OutlineSink {
public:
    rows_watch(memory_outline& outline, bool& stale) : outline_(outline), stale_(stale) {}
    void clear_all() override {
        stale_ = true;
        outline_.clear_all();
    }
    NodeHandle insert_node(NodeHandle parent, const char* text, int image, int selected_image,
                           bool has_children) override {
        stale_ = true;
        return outline_.insert_node(parent, text, image, selected_image, has_children);
    }
    void expand_node(NodeHandle node) override { outline_.expand_node(node); }
    void make_first_visible(NodeHandle node) override { outline_.make_first_visible(node); }

private:
    memory_outline& outline_;
    bool& stale_;
};

class outline_tree {
public:
    explicit outline_tree(HWND window) : window_(window) {}

    OutlineSink& sink() { return sink_; }
    const memory_outline& outline() const { return outline_; }
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    void replaced();

private:
    // The node of an item handle; no_node for one of no node.
    node_id node_of(LPARAM item) const {
        const auto value = static_cast<std::uintptr_t>(item);
        return value >= 1 && value <= outline_.size() ? node_id(value - 1) : no_node;
    }

    void refresh_rows();
    void set_font(HFONT font);
    void measure();
    int text_width(node_id node);
    int text_left(node_id node) const { return int(tree_.rows().depth(node) + 1) * indent + image_width_; }
    int row_width(node_id node) { return text_left(node) + text_width(node) + 2 * text_margin; }
    int full_rows() const;
    int visible_width();
    void update_scroll_bars();
    // After a key, a click or a message: the view is drawn anew, and the
    // parent hears of a selection other than `before`.
    void changed(node_id before, UINT action);
    void redraw() { changed(tree_.selected(), TVC_UNKNOWN); }
    void notify_selection(node_id old_node, UINT action);

    void paint(HDC dc, const RECT& area);
    void draw_row(HDC dc, node_id node, int y);
    void dotted(HDC dc, int x, int y, int w, int h) const;

    LRESULT get_next_item(WPARAM which, LPARAM item) const;
    LRESULT get_item(TVITEMA& item) const;
    LRESULT item_rect(BOOL text_only, RECT& rect);
    void hit(int x, int y, bool double_click);
    void scroll_vertically(WPARAM request);
    void scroll_sideways(WPARAM request);
    void scroll_sideways_to(int x);
    void key(WPARAM virtual_key);
    void typed(char c);
    // A row the keyboard selected is scrolled across into view too.
    void scroll_sideways_into_view(node_id node);

    HWND window_;
    memory_outline outline_;
    bool stale_ = false;
    rows_watch sink_{outline_, stale_};
    tree_navigation tree_;
    detail::type_ahead typing_;
    HIMAGELIST images_ = nullptr;
    int image_width_ = 16;
    int image_height_ = 16;
    HFONT font_ = nullptr;
    int item_height_ = 18;
    int text_height_ = 15;
    int char_width_[256]{};
    std::vector<std::uint16_t> text_widths_;  // width + 1 once measured
    int content_width_ = -1;                  // -1: not measured since the rows changed
    std::uint32_t measured_rows_ = 0;         // the number of rows it was measured on
    int hscroll_ = 0;
    int wheel_ = 0;                           // wheel movement not yet scrolled
    bool focused_ = false;
    bool updating_scroll_bars_ = false;
};

void outline_tree::refresh_rows() {
    tree_.reset(outline_);
    stale_ = false;
    text_widths_.assign(outline_.size(), 0);
    content_width_ = -1;
    hscroll_ = 0;
    update_scroll_bars();
    InvalidateRect(window_, nullptr, TRUE);
}

void outline_tree::replaced() {
    const bool had_selection = tree_.selected() != no_node;
    refresh_rows();
    if (had_selection) notify_selection(no_node, TVC_UNKNOWN);
    // A tree with the focus and no selection selects its first visible node.
    if (focused_ && tree_.focus_gained()) notify_selection(no_node, TVC_UNKNOWN);
}

void outline_tree::set_font(HFONT font) {
    font_ = font;
    measure();
    std::fill(text_widths_.begin(), text_widths_.end(), std::uint16_t{0});
    content_width_ = -1;
}

// The row height from the font and the pictures, even as the tree view
// makes it; the width of every character of the code page.
void outline_tree::measure() {
    const HDC dc = GetDC(window_);
    const HGDIOBJ old = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    if (!GetCharWidth32A(dc, 0, 255, char_width_)) std::fill(std::begin(char_width_), std::end(char_width_), int(metrics.tmAveCharWidth));
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
    text_height_ = int(metrics.tmHeight);
    item_height_ = std::max<int>(metrics.tmHeight + metrics.tmExternalLeading + 3, image_height_ + 1);
    item_height_ += item_height_ & 1;
}

int outline_tree::text_width(node_id node) {
    if (text_widths_[node] == 0) {
        int width = 0;
        for (const char c : outline_.text(node)) width += char_width_[static_cast<unsigned char>(c)];
        text_widths_[node] = static_cast<std::uint16_t>(std::min(width, 0xFFFE) + 1);
    }
    return text_widths_[node] - 1;
}

int outline_tree::full_rows() const {
    RECT client;
    GetClientRect(window_, &client);
    return std::max<int>(client.bottom / item_height_, 1);
}

// The widest visible row: a walk of the rows, after each change of them.
int outline_tree::visible_width() {
    if (content_width_ < 0) {
        int widest = 0;
        const visible_tree& rows = tree_.rows();
        for (node_id n = rows.node_at_row(0); n != no_node; n = rows.next_visible(n)) widest = std::max(widest, row_width(n));
        content_width_ = widest;
        measured_rows_ = rows.row_count();
    }
    return content_width_;
}

void outline_tree::update_scroll_bars() {
    // Showing or hiding a bar resizes the client area, which comes back here;
    // the other bar may then have to follow, so go on until the area stays.
    if (updating_scroll_bars_) return;
    updating_scroll_bars_ = true;
    RECT before{}, client;
    GetClientRect(window_, &client);
    for (int round = 0; round < 3 && !EqualRect(&before, &client); ++round) {
        before = client;
        tree_.set_height(full_rows());
        SCROLLINFO bar{sizeof bar, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
        const std::uint32_t rows = tree_.rows().row_count();
        bar.nMax = rows > 0 ? int(rows - 1) : 0;
        bar.nPage = UINT(tree_.height());
        bar.nPos = int(tree_.top_row());
        SetScrollInfo(window_, SB_VERT, &bar, TRUE);

        GetClientRect(window_, &client);
        const int width = visible_width();
        hscroll_ = std::max(0, std::min(hscroll_, width - int(client.right)));
        bar.nMax = std::max(width - 1, 0);
        bar.nPage = UINT(std::max<LONG>(client.right, 0));
        bar.nPos = hscroll_;
        SetScrollInfo(window_, SB_HORZ, &bar, TRUE);
        GetClientRect(window_, &client);
    }
    updating_scroll_bars_ = false;
}

void outline_tree::changed(node_id before, UINT action) {
    // Every change of the rows changes their number; only then is the
    // widest row looked for again.
    if (tree_.rows().row_count() != measured_rows_) content_width_ = -1;
    update_scroll_bars();
    InvalidateRect(window_, nullptr, FALSE);
    if (tree_.selected() != before) notify_selection(before, action);
}

void outline_tree::notify_selection(node_id old_node, UINT action) {
    NMTREEVIEWA change{};
    change.hdr.hwndFrom = window_;
    change.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(window_));
    change.hdr.code = TVN_SELCHANGEDA;
    change.action = action;
    change.itemOld.mask = change.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    change.itemOld.hItem = item_of(old_node);
    change.itemNew.hItem = item_of(tree_.selected());
    change.itemNew.state = tree_.selected() == no_node ? 0 : TVIS_SELECTED;
    SendMessageA(GetParent(window_), WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change));
}

// ---------------------------------------------------------------------------
// Drawing.

// A line of every other pixel in the colour of grey text, the dots on one
// chequer so that lines meet on a dot.
void outline_tree::dotted(HDC dc, int x, int y, int w, int h) const {
    const COLORREF colour = GetSysColor(COLOR_GRAYTEXT);
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
            if (((x + i + y + j) & 1) == 0) SetPixelV(dc, x + i, y + j, colour);
}

void outline_tree::draw_row(HDC dc, node_id node, int y) {
    const visible_tree& rows = tree_.rows();
    const memory_outline::node& n = outline_.at(node);
    const int depth = int(rows.depth(node));
    const int middle = y + item_height_ / 2;
    const int x0 = -hscroll_;

    // The ancestors' lines: a level goes on down where its node has a
    // following sibling. Only the levels on screen are drawn: a very deep
    // row is mostly lines far left of the view.
    RECT client;
    GetClientRect(window_, &client);
    const int first_level = hscroll_ / indent, last_level = (hscroll_ + int(client.right)) / indent;
    int level = depth;
    for (node_id a = rows.parent(node); a != no_node && level > first_level; a = rows.parent(a)) {
        --level;
        if (level <= last_level && rows.next_sibling(a) != no_node)
            dotted(dc, x0 + level * indent + indent / 2, y, 1, item_height_);
    }
    // The node's own junction: up to the node above (none for the very
    // first), down to a following sibling, across to the picture.
    const int cx = x0 + depth * indent + indent / 2;
    const bool first = rows.parent(node) == no_node && rows.previous_sibling(node) == no_node;
    if (!first) dotted(dc, cx, y, 1, middle - y);
    if (rows.next_sibling(node) != no_node) dotted(dc, cx, middle, 1, y + item_height_ - middle);
    dotted(dc, cx, middle, indent / 2 + 1, 1);

    // The button of a node said to have children: + until it shows them.
    if (n.has_children) {
        const RECT box{cx - button_half, middle - button_half, cx + button_half + 1, middle + button_half + 1};
        FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &box, GetSysColorBrush(COLOR_GRAYTEXT));
        const HBRUSH sign = GetSysColorBrush(COLOR_WINDOWTEXT);
        const RECT across{cx - sign_half, middle, cx + sign_half + 1, middle + 1};
        FillRect(dc, &across, sign);
        if (!(rows.is_expanded(node) && rows.has_children(node))) {
            const RECT down{cx, middle - sign_half, cx + 1, middle + sign_half + 1};
            FillRect(dc, &down, sign);
        }
    }

    const int picture = x0 + (depth + 1) * indent;
    if (images_) ImageList_Draw(images_, int(n.image), dc, picture, y + (item_height_ - image_height_) / 2, ILD_NORMAL);

    // The text in its box; the selection shows only while the tree has the
    // focus, as in a tree view without TVS_SHOWSELALWAYS.
    const bool highlighted = focused_ && node == tree_.selected();
    const RECT box{x0 + text_left(node), y, x0 + text_left(node) + text_width(node) + 2 * text_margin, y + item_height_};
    if (highlighted) FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    const std::string_view text = outline_.text(node);
    TextOutA(dc, box.left + text_margin, y + (item_height_ - text_height_) / 2, text.data(), int(text.size()));
    if (highlighted) DrawFocusRect(dc, &box);
}

void outline_tree::paint(HDC target, const RECT& area) {
    RECT client;
    GetClientRect(window_, &client);
    // Drawn off screen, then copied: no flicker while scrolling.
    const HDC dc = CreateCompatibleDC(target);
    const HBITMAP canvas = CreateCompatibleBitmap(target, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
    const HGDIOBJ old_bitmap = SelectObject(dc, canvas);
    const HGDIOBJ old_font = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    node_id node = tree_.top();
    for (int y = 0; node != no_node && y < client.bottom; y += item_height_) {
        if (y + item_height_ > area.top && y < area.bottom) draw_row(dc, node, y);
        node = tree_.rows().next_visible(node);
    }
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc, area.left, area.top, SRCCOPY);
    SelectObject(dc, old_font);
    SelectObject(dc, old_bitmap);
    DeleteObject(canvas);
    DeleteDC(dc);
}

// ---------------------------------------------------------------------------
// Tree-view messages.

LRESULT outline_tree::get_next_item(WPARAM which, LPARAM item) const {
    const visible_tree& rows = tree_.rows();
    const node_id node = node_of(item);
    const auto answer = [](node_id n) { return reinterpret_cast<LRESULT>(item_of(n)); };
    switch (which) {
    case TVGN_ROOT: return answer(rows.row_count() ? rows.node_at_row(0) : no_node);
    case TVGN_CARET: return answer(tree_.selected());
    case TVGN_FIRSTVISIBLE: return answer(tree_.top());
    case TVGN_LASTVISIBLE: return answer(rows.row_count() ? rows.node_at_row(rows.row_count() - 1) : no_node);
    default: break;
    }
    if (node == no_node) return 0;
    switch (which) {
    case TVGN_NEXT: return answer(rows.next_sibling(node));
    case TVGN_PREVIOUS: return answer(rows.previous_sibling(node));
    case TVGN_PARENT: return answer(rows.parent(node));
    case TVGN_CHILD: return answer(rows.first_child(node));
    case TVGN_NEXTVISIBLE: return rows.is_visible(node) ? answer(rows.next_visible(node)) : 0;
    case TVGN_PREVIOUSVISIBLE: return rows.is_visible(node) ? answer(rows.previous_visible(node)) : 0;
    default: return 0;
    }
}

LRESULT outline_tree::get_item(TVITEMA& item) const {
    const node_id node = node_of(reinterpret_cast<LPARAM>(item.hItem));
    if (node == no_node) return FALSE;
    const memory_outline::node& n = outline_.at(node);
    if ((item.mask & TVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const std::string_view text = outline_.text(node);
        const std::size_t length = std::min(text.size(), std::size_t(item.cchTextMax - 1));
        std::memcpy(item.pszText, text.data(), length);
        item.pszText[length] = '\0';
    }
    if (item.mask & TVIF_IMAGE) item.iImage = int(n.image);
    if (item.mask & TVIF_SELECTEDIMAGE) item.iSelectedImage = int(n.image);
    if (item.mask & TVIF_CHILDREN) item.cChildren = n.has_children ? 1 : 0;
    if (item.mask & TVIF_PARAM) item.lParam = 0;
    if (item.mask & TVIF_STATE) {
        // Expanded as drawn: a node shows its children only when it has some.
        const visible_tree& rows = tree_.rows();
        UINT state = 0;
        if (rows.is_expanded(node) && rows.has_children(node)) state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        if (node == tree_.selected()) state |= TVIS_SELECTED;
        item.state = (item.state & ~item.stateMask) | (state & item.stateMask);
    }
    return TRUE;
}

// The item's box (text only, or the whole row) in client coordinates, for a
// node whose ancestors are all expanded, on screen or not.
LRESULT outline_tree::item_rect(BOOL text_only, RECT& rect) {
    HTREEITEM item;
    std::memcpy(&item, &rect, sizeof item);
    const node_id node = node_of(reinterpret_cast<LPARAM>(item));
    if (node == no_node || !tree_.rows().is_visible(node)) return FALSE;
    RECT client;
    GetClientRect(window_, &client);
    const int top = (int(tree_.rows().row_of(node)) - int(tree_.top_row())) * item_height_;
    rect = text_only ? RECT{text_left(node) - hscroll_, top, row_width(node) - hscroll_, top + item_height_}
                     : RECT{0, top, client.right, top + item_height_};
    return TRUE;
}

// ---------------------------------------------------------------------------
// Mouse, keys and scroll bars.

void outline_tree::hit(int x, int y, bool double_click) {
    if (GetFocus() != window_) SetFocus(window_);
    const int row = y / item_height_;
    const node_id node = tree_.node_on(row);
    if (node == no_node) return;
    const int at = x + hscroll_;
    const int depth = int(tree_.rows().depth(node));
    const row_part part = at < depth * indent               ? row_part::lines
                          : at < (depth + 1) * indent       ? row_part::button
                          : at < row_width(node)            ? row_part::item
                                                            : row_part::beside;
    const node_id before = tree_.selected();
    tree_.click(row, part, double_click);
    changed(before, TVC_BYMOUSE);
}

void outline_tree::key(WPARAM virtual_key) {
    struct key_move {
        WPARAM key;
        tree_move move;
    };
    static constexpr key_move keys[] = {
        {VK_UP, tree_move::up},         {VK_DOWN, tree_move::down},         {VK_HOME, tree_move::home},
        {VK_END, tree_move::end},       {VK_PRIOR, tree_move::page_up},     {VK_NEXT, tree_move::page_down},
        {VK_RIGHT, tree_move::right},   {VK_LEFT, tree_move::left},         {VK_BACK, tree_move::parent},
        {VK_ADD, tree_move::expand},    {VK_SUBTRACT, tree_move::collapse}, {VK_MULTIPLY, tree_move::expand_subtree},
    };
    for (const key_move& k : keys) {
        if (k.key == virtual_key) {
            const node_id before = tree_.selected();
            tree_.move(k.move);
            if (tree_.selected() != before) scroll_sideways_into_view(tree_.selected());
            changed(before, TVC_BYKEYBOARD);
            return;
        }
    }
}

void outline_tree::typed(char c) {
    if (static_cast<unsigned char>(c) < ' ') return;  // Tab, Enter, Backspace: keys of their own
    const node_id before = tree_.selected();
    const node_id found = typing_.typed(tree_.rows(), outline_, before, c, GetMessageTime());
    if (found == no_node) return;
    tree_.select(found);
    if (found != before) scroll_sideways_into_view(found);
    changed(before, TVC_BYKEYBOARD);
}

void outline_tree::scroll_sideways_into_view(node_id node) {
    RECT client;
    GetClientRect(window_, &client);
    // From the node's button to the end of its text.
    const int left = int(tree_.rows().depth(node)) * indent, right = row_width(node);
    if (left < hscroll_)
        hscroll_ = left;
    else if (right > hscroll_ + int(client.right))
        hscroll_ = std::min(left, right - int(client.right));
}

void outline_tree::scroll_vertically(WPARAM request) {
    SCROLLINFO bar{sizeof bar, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(window_, SB_VERT, &bar);
    const int top = int(tree_.top_row());
    const int page = tree_.height();
    switch (LOWORD(request)) {
    case SB_LINEUP: tree_.scroll(-1); break;
    case SB_LINEDOWN: tree_.scroll(1); break;
    case SB_PAGEUP: tree_.scroll(-page); break;
    case SB_PAGEDOWN: tree_.scroll(page); break;
    case SB_TOP: tree_.scroll(-top); break;
    case SB_BOTTOM: tree_.scroll(int(tree_.rows().row_count())); break;
    // The 32-bit position: the message's own has 16 bits only.
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: tree_.scroll(bar.nTrackPos - top); break;
    default: return;
    }
    redraw();
}

void outline_tree::scroll_sideways_to(int x) {
    hscroll_ = std::max(x, 0);
    redraw();
}

void outline_tree::scroll_sideways(WPARAM request) {
    SCROLLINFO bar{sizeof bar, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(window_, SB_HORZ, &bar);
    const int page = int(bar.nPage);
    switch (LOWORD(request)) {
    case SB_LINELEFT: scroll_sideways_to(hscroll_ - indent / 2); break;
    case SB_LINERIGHT: scroll_sideways_to(hscroll_ + indent / 2); break;
    case SB_PAGELEFT: scroll_sideways_to(hscroll_ - page); break;
    case SB_PAGERIGHT: scroll_sideways_to(hscroll_ + page); break;
    case SB_LEFT: scroll_sideways_to(0); break;
    case SB_RIGHT: scroll_sideways_to(bar.nMax); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: scroll_sideways_to(bar.nTrackPos); break;
    default: break;
    }
}

LRESULT outline_tree::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    // Rows of an outline that was refilled are counted again before use.
    if (stale_) refresh_rows();
    switch (message) {
    case WM_CREATE: set_font(nullptr); return 0;
    case WM_SETFONT:
        set_font(reinterpret_cast<HFONT>(wparam));
        update_scroll_bars();
        if (LOWORD(lparam)) InvalidateRect(window_, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_SIZE: update_scroll_bars(); InvalidateRect(window_, nullptr, FALSE); return 0;
    case WM_ERASEBKGND: return 1;  // the painting fills every pixel
    case WM_PRINTCLIENT: {
        RECT client;
        GetClientRect(window_, &client);
        paint(reinterpret_cast<HDC>(wparam), client);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(window_, &ps);
        paint(dc, ps.rcPaint);
        EndPaint(window_, &ps);
        return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: {
        focused_ = true;
        const node_id before = tree_.selected();
        tree_.focus_gained();
        changed(before, TVC_UNKNOWN);
        return 0;
    }
    case WM_KILLFOCUS:
        focused_ = false;
        InvalidateRect(window_, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN: key(wparam); return 0;
    case WM_CHAR: typed(static_cast<char>(wparam)); return 0;
    case WM_LBUTTONDOWN: hit(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam), false); return 0;
    case WM_LBUTTONDBLCLK: hit(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam), true); return 0;
    case WM_MOUSEWHEEL: {
        UINT lines = 3;
        SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        const int step = lines == WHEEL_PAGESCROLL ? tree_.height() : int(std::min<UINT>(lines, 100));
        wheel_ += GET_WHEEL_DELTA_WPARAM(wparam);
        const int notches = wheel_ / WHEEL_DELTA;
        wheel_ -= notches * WHEEL_DELTA;
        if (notches) {
            tree_.scroll(-notches * step);
            redraw();
        }
        return 0;
    }
    case WM_VSCROLL: scroll_vertically(wparam); return 0;
    case WM_HSCROLL: scroll_sideways(wparam); return 0;

    case TVM_GETNEXTITEM: return get_next_item(wparam, lparam);
    case TVM_GETITEMA: return get_item(*reinterpret_cast<TVITEMA*>(lparam));
    case TVM_GETCOUNT: return LRESULT(outline_.size());
    case TVM_GETVISIBLECOUNT: return full_rows();
    case TVM_GETITEMHEIGHT: return item_height_;
    case TVM_GETINDENT: return indent;
    case TVM_GETITEMRECT: return item_rect(BOOL(wparam), *reinterpret_cast<RECT*>(lparam));
    case TVM_SELECTITEM: {
        const node_id node = node_of(lparam);
        if (wparam == TVGN_FIRSTVISIBLE) {
            tree_.set_top(node);
            redraw();
            return node != no_node;
        }
        if (wparam != TVGN_CARET || (lparam && node == no_node)) return FALSE;
        const node_id before = tree_.selected();
        if (node == no_node)
            tree_.clear_selection();
        else
            tree_.select(node);
        changed(before, TVC_UNKNOWN);
        return TRUE;
    }
    case TVM_EXPAND: {
        const node_id node = node_of(lparam);
        if (node == no_node) return FALSE;
        const visible_tree& rows = tree_.rows();
        const UINT action = UINT(wparam) & TVE_TOGGLE;
        const bool expand = action == TVE_TOGGLE ? !rows.is_expanded(node) : action == TVE_EXPAND;
        const node_id before = tree_.selected();
        tree_.set_expanded(node, expand);
        changed(before, TVC_UNKNOWN);
        return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
        const node_id node = node_of(lparam);
        if (node == no_node) return FALSE;
        tree_.ensure_visible(node);
        redraw();
        return TRUE;
    }
    case TVM_SETIMAGELIST: {
        if (wparam != TVSIL_NORMAL) return 0;
        const HIMAGELIST old = images_;
        images_ = reinterpret_cast<HIMAGELIST>(lparam);
        if (!images_ || !ImageList_GetIconSize(images_, &image_width_, &image_height_)) image_width_ = image_height_ = 16;
        set_font(font_);
        update_scroll_bars();
        InvalidateRect(window_, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST: return wparam == TVSIL_NORMAL ? reinterpret_cast<LRESULT>(images_) : 0;
    default: return DefWindowProcA(window_, message, wparam, lparam);
    }
}

outline_tree* tree_of(HWND window) { return reinterpret_cast<outline_tree*>(GetWindowLongPtrA(window, 0)); }

// The control behind a window, or null for a window of another class.
outline_tree* control_of(HWND window) {
    char name[sizeof outline_tree_class + 1] = "";
    if (!window || !GetClassNameA(window, name, sizeof name) || std::strcmp(name, outline_tree_class) != 0)
        return nullptr;
    return tree_of(window);
}

LRESULT CALLBACK outline_tree_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(new outline_tree(window)));
    outline_tree* tree = tree_of(window);
    if (message == WM_NCDESTROY) {
        delete tree;
        SetWindowLongPtrA(window, 0, 0);
        return DefWindowProcA(window, message, wparam, lparam);
    }
    if (message == WM_NCCREATE || !tree) return DefWindowProcA(window, message, wparam, lparam);
    return tree->handle(message, wparam, lparam);
}

// What a window that is not the tree gives: an outline that stays empty.
memory_outline& no_outline() {
    static memory_outline none;
    none.clear_all();
    return none;
}

}  // namespace

bool register_outline_tree(HINSTANCE instance) {
    WNDCLASSEXA tree{};
    if (GetClassInfoExA(instance, outline_tree_class, &tree)) return true;
    tree.cbSize = sizeof tree;
    tree.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    tree.lpfnWndProc = outline_tree_proc;
    tree.cbWndExtra = sizeof(outline_tree*);
    tree.hInstance = instance;
    tree.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    tree.lpszClassName = outline_tree_class;
    return RegisterClassExA(&tree) != 0;
}

OutlineSink& outline_tree_sink(HWND window) {
    outline_tree* tree = control_of(window);
    return tree ? tree->sink() : no_outline();
}

const memory_outline& outline_tree_outline(HWND window) {
    const outline_tree* tree = control_of(window);
    return tree ? tree->outline() : no_outline();
}

void outline_tree_replaced(HWND window) {
    if (outline_tree* tree = control_of(window)) tree->replaced();
}

}  // namespace velkor::win32
