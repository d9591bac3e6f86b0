// Timing for the benchmark programs.
#pragma once
#include <chrono>

namespace velkor::bench {

// Seconds that work() takes, by the steady clock.
template <class Work>
double seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace velkor::bench
