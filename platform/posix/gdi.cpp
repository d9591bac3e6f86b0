/*
 * Freeing releases nothing here; only a null handle reports failure, 0.
 */
#include "platform/gdi.h"

namespace velkor::platform {

int delete_gdi_object(void* handle) { return handle != nullptr ? 1 : 0; }

}  // namespace velkor::platform
