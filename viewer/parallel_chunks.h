// The passes that look at every byte of a big document (decoding, the
// layout pass, the tag index) split it into chunks and run them on all
// cores; a small document stays on the calling thread.
#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

namespace velkor::detail {

// How many chunks a pass over this many bytes is split into: one below
// a few MiB, else as many as there are cores, each at least that big.
std::size_t chunk_count(std::size_t bytes);

// Runs work(0) .. work(count - 1), the first on the calling thread and the
// others on threads of their own, and returns when all are done. If a
// thread cannot be started its work runs on the calling thread; an
// exception of any work is thrown again here after all have ended.
void run_chunks(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace velkor::detail
