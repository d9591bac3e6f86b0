// The error box: one message with a caption and an OK button, shown modally.
// On Windows it is MessageBoxA owned by the active window, with the arrow
// cursor; on POSIX the caption, a colon and the text go to standard error in
// UTF-8. Texts are Windows-1250.
#pragma once

namespace velkor::platform {

void error_box(const char* caption, const char* text);

// Replaces what error_box does (for tools that report on standard error and
// for tests); null restores the system's box. Returns the previous handler.
using error_box_handler = void (*)(const char* caption, const char* text);
error_box_handler set_error_box_handler(error_box_handler handler);

// The system's own box, whatever handler is set.
void system_error_box(const char* caption, const char* text);

}  // namespace velkor::platform
