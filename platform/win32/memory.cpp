/*
 * Discarding memory does nothing on Windows: the range is left as it is.
 */
#include "platform/memory.h"

namespace velkor::platform {

void discard_memory(void*, std::size_t) {}

}  // namespace velkor::platform
