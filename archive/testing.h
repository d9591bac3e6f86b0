// The archiver's test seams, for the tests; not part of the library's
// interface, and not installed.
#pragma once
#include <ctime>

namespace velkor {

// The time stamped into new headers; null returns to the clock. Set it
// before commands run, not while they do.
void arc_set_fixed_time(const std::tm* time);

}  // namespace velkor
