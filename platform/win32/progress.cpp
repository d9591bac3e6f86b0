// Progress on Windows: a real progress-bar control.
#include <windows.h>
#include <commctrl.h>

#include "platform/progress.h"

namespace velkor::platform {
namespace {

HWND hwnd(window_handle w) { return static_cast<HWND>(w); }

}  // namespace

// Makes a window of its own, centred on the primary screen: at a width of 1920, x is (1920 - 320)
// / 2 = 800. The control class has to be registered before the window is created. If creation
// fails, window_ is null and the other methods do nothing or answer 0.
progress_bar::progress_bar(bar_window how) : owns_window_(true) {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&init);
    const int width = 320, height = 24;
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    const DWORD style = WS_POPUP | WS_BORDER | (how == bar_window::shown ? WS_VISIBLE : 0);
    window_ = ::CreateWindowExA(WS_EX_TOOLWINDOW, PROGRESS_CLASSA, nullptr, style,
                                x, y, width, height, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
}

// Wraps a control that someone else made and whose messages someone else handles.
progress_bar::progress_bar(window_handle control) : window_(control) {}

progress_bar::~progress_bar() {
    if (owns_window_ && window_) ::DestroyWindow(hwnd(window_));
}

// PBM_SETRANGE packs both limits into 16-bit halves, so it serves 0 to 65535; a range such as 0 to
// 70000, or a negative limit, goes through the 32-bit message.
void progress_bar::set_range(int low, int high) {
    if (!window_) return;
    if (low >= 0 && high >= 0 && low <= 0xFFFF && high <= 0xFFFF)
        ::SendMessageA(hwnd(window_), PBM_SETRANGE, 0, MAKELPARAM(low, high));
    else
        ::SendMessageA(hwnd(window_), PBM_SETRANGE32, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
    changed();
}

void progress_bar::set_position(int position) {
    if (!window_) return;
    ::SendMessageA(hwnd(window_), PBM_SETPOS, static_cast<WPARAM>(position), 0);
    if (owns_window_) {
        // Nobody else runs a message loop for our own window: paint it and
        // answer its pending messages, so it neither freezes nor lags.
        ::UpdateWindow(hwnd(window_));
        // The filter takes messages for this window and leaves those of the program's other
        // windows in the queue.
        MSG msg;
        while (::PeekMessageA(&msg, hwnd(window_), 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    }
    changed();
}

int progress_bar::position() const {
    return window_ ? static_cast<int>(::SendMessageA(hwnd(window_), PBM_GETPOS, 0, 0)) : 0;
}

// TRUE asks the control for its lower limit, FALSE for the upper one.
int progress_bar::low() const {
    return window_ ? static_cast<int>(::SendMessageA(hwnd(window_), PBM_GETRANGE, TRUE, 0)) : 0;
}

int progress_bar::high() const {
    return window_ ? static_cast<int>(::SendMessageA(hwnd(window_), PBM_GETRANGE, FALSE, 0)) : 0;
}

// A wrapped control can be destroyed along with its parent while window_ still holds the handle,
// so the system is asked too.
bool progress_bar::valid() const { return window_ != nullptr && ::IsWindow(hwnd(window_)); }

}  // namespace velkor::platform
