// Memory that the program has done with while the block holding it lives on:
// the pages of a big document that the outline builder has passed.
#pragma once
#include <cstddef>

namespace velkor::platform::detail {

// Tells the system that the bytes in [begin, begin + size) will not be read
// again. The whole pages inside the range may be given back at once; read
// afterwards they hold anything (zeros on POSIX). The block stays valid and
// is freed as usual. On Windows this does nothing: the 32-bit program never
// holds a document big enough for it to matter.
void discard_memory(void* begin, std::size_t size);

}  // namespace velkor::platform::detail
