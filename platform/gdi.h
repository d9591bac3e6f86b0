// Graphics objects (pens, brushes, fonts, bitmaps) that modules hand around
// as opaque handles.
#pragma once

namespace velkor::platform {

// Releases a GDI object (DeleteObject). Returns 1 when it was released, 0
// when the handle is null or not a GDI object that can be released. POSIX
// has no GDI objects, so there is nothing to release: it returns 1 for any
// non-null handle and touches nothing.
int delete_gdi_object(void* handle);

}  // namespace velkor::platform
