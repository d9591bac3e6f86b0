/*
 * Deletes a GDI object, answering 1 on success, 0 for null or failure.
 */
#include <windows.h>

#include "platform/gdi.h"

namespace velkor::platform {

int delete_gdi_object(void* handle) {
    return handle != nullptr && DeleteObject(static_cast<HGDIOBJ>(handle)) ? 1 : 0;
}

}  // namespace velkor::platform
