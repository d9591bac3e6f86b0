/*
 * Sends each message to the one installed handler, or to the system's box while none is set.
 */
#include "platform/error_box.h"

namespace velkor::platform {

namespace {
error_box_handler current = nullptr;
}

void error_box(const char* caption, const char* text) {
    if (current) current(caption, text);
    else system_error_box(caption, text);
}

// Passing the result back later restores the earlier handler, null included.
error_box_handler set_error_box_handler(error_box_handler handler) {
    const error_box_handler previous = current;
    current = handler;
    return previous;
}

}  // namespace velkor::platform
