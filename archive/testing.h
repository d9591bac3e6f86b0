// The archiver's test seams, for the tests; not part of the library's
// interface, and not installed.
#pragma once
#include <cstddef>
#include <ctime>

namespace velkor {

// The time stamped into new headers; null returns to the clock. Set it
// before commands run, not while they do.
void arc_set_fixed_time(const std::tm* time);

// The size of the segments that the levels cut members into (0: the usual
// 256 KiB), so that small inputs span many. Set it before compressing.
void arc_set_segment_size(std::size_t bytes);

}  // namespace velkor
