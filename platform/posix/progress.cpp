// Progress on POSIX: the bar is the numbers; an observer draws them.
#include <algorithm>

#include "platform/progress.h"

namespace velkor::platform {

progress_bar::progress_bar(bar_window) {}

progress_bar::progress_bar(window_handle control) : window_(control) {}

progress_bar::~progress_bar() = default;

void progress_bar::set_range(int low, int high) {
    low_ = low;
    high_ = high;
    // A position outside the new range moves to its nearer end: 80 becomes 50 under 0 to 50. The
    // min and max let low exceed high, which std::clamp alone does not allow.
    position_ = std::clamp(position_, std::min(low_, high_), std::max(low_, high_));
    changed();
}

void progress_bar::set_position(int position) {
    position_ = std::clamp(position, std::min(low_, high_), std::max(low_, high_));
    // Runs even when the clamped position is unchanged.
    changed();
}

int progress_bar::position() const { return position_; }
int progress_bar::low() const { return low_; }
int progress_bar::high() const { return high_; }
bool progress_bar::valid() const { return true; }

}  // namespace velkor::platform
