/*
 * Splits a pass into chunks and runs them with the calling thread as one of the workers. Two
 * process-wide atomics, set through set_chunking, steer the chunk count and whether threads are
 * started.
 */
#include "viewer/parallel_chunks.h"
#include "viewer/testing.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace velkor {
namespace {
constexpr std::size_t default_smallest_chunk = std::size_t{4} << 20;
std::atomic<std::size_t> smallest_chunk{default_smallest_chunk};
std::atomic<bool> on_threads{true};
}  // namespace

void set_chunking(std::size_t smallest, bool threads) {
    // At least 1, because chunk_count divides by it.
    smallest_chunk = std::max<std::size_t>(1, smallest);
    on_threads = threads;
}

void reset_chunking() { set_chunking(default_smallest_chunk, true); }

namespace detail {

std::size_t chunk_count(std::size_t bytes) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // 10 MiB at 4 MiB a chunk on 8 cores gives min(8, 2) = 2; under 4 MiB the quotient is 0 and
    // becomes 1.
    return std::max<std::size_t>(1, std::min(cores, bytes / smallest_chunk));
}

void run_chunks(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::exception_ptr failure;
    std::mutex failure_lock;
    auto guarded = [&](std::size_t k) {
        try {
            work(k);
        } catch (...) {
            std::lock_guard<std::mutex> hold(failure_lock);
            // The first exception caught is kept and later ones are dropped; the other chunks
            // still run.
            if (!failure) failure = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::vector<std::size_t> left_over;
    // Reserved before a thread starts, so neither vector has to grow while threads run.
    threads.reserve(count);
    left_over.reserve(count);
    for (std::size_t k = 1; k < count; ++k) {
        if (!on_threads) {
            left_over.push_back(k);
            continue;
        }
        try {
            threads.emplace_back(guarded, k);
        } catch (const std::system_error&) {
            left_over.push_back(k);
        }
    }
    // Guarded as well: an exception that left before the joins would destroy joinable threads and
    // end the program.
    if (count > 0) guarded(0);
    for (const std::size_t k : left_over) guarded(k);
    for (std::thread& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace detail
}  // namespace velkor
