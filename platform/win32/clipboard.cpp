/*
 * Converts UTF-8 text to UTF-16 in a movable global block and hands that block to the clipboard.
 * The block is filled before the clipboard is opened, which keeps the time it is held short.
 */
#include "platform/clipboard.h"

#include <windows.h>

namespace velkor::platform {

// The system's clipboard, as Unicode text.
bool copy_to_clipboard(std::string_view utf8_text) {
    const int length = utf8_text.empty() ? 0
                                         : MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), int(utf8_text.size()),
                                                               nullptr, 0);
    // Empty text skips the conversion, which rejects a zero length, so 0 means failure just for
    // other text.
    if (!utf8_text.empty() && length == 0) return false;
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (std::size_t(length) + 1) * sizeof(wchar_t));
    if (!memory) return false;
    auto* wide = static_cast<wchar_t*>(GlobalLock(memory));
    if (length) MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), int(utf8_text.size()), wide, length);
    wide[length] = L'\0';
    GlobalUnlock(memory);
    if (!OpenClipboard(nullptr)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    if (!placed) GlobalFree(memory);  // the clipboard owns it only once placed
    return placed;
}

}  // namespace velkor::platform
