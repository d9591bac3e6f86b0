/*
 * Discarding is a no-op on Windows: the range keeps its contents.
 */
#include "platform/memory.h"

namespace velkor::platform::detail {

void discard_memory(void*, std::size_t) {}

}  // namespace velkor::platform::detail
