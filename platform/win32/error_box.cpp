/*
 * Sets the arrow cursor, then shows an OK box owned by the thread's active window.
 */
#include <windows.h>

#include "platform/error_box.h"

namespace velkor::platform {

void system_error_box(const char* caption, const char* text) {
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));  // the arrow
    MessageBoxA(GetActiveWindow(), text, caption, MB_OK);
}

}  // namespace velkor::platform
