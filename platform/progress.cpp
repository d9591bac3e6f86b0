// The parts of progress reporting that are the same on every build.
#include <algorithm>
#include <cstdio>

#include "platform/progress.h"

namespace velkor::platform {

namespace {

// floor(x * 10 / total) and its remainder for x < total, by ten additions
// modulo total, so that no product can overflow.
struct digit {
    std::uint64_t value, rest;
};

digit next_digit(std::uint64_t x, std::uint64_t total) {
    digit d{0, 0};
    for (int i = 0; i < 10; ++i) {
        if (d.rest >= total - x) {
            d.rest -= total - x;
            ++d.value;
        } else {
            d.rest += x;
        }
    }
    return d;
}

}  // namespace

int percent_of(std::uint64_t done, std::uint64_t total) {
    if (total == 0 || done >= total) return 100;
    // Two decimal digits of done / total, exactly.
    const digit tens = next_digit(done, total);
    const digit ones = next_digit(tens.rest, total);
    return static_cast<int>(tens.value * 10 + ones.value);
}

std::string progress_bar::bar_text(int width) const {
    width = std::max(width, 0);
    const long long span = static_cast<long long>(high()) - low();
    const long long at = std::clamp(static_cast<long long>(position()) - low(), 0LL, std::max(span, 0LL));
    const int percent = span <= 0 ? 100 : percent_of(static_cast<std::uint64_t>(at), static_cast<std::uint64_t>(span));
    const int filled = width * percent / 100;
    std::string text = "[";
    text.append(static_cast<std::size_t>(filled), '#');
    text.append(static_cast<std::size_t>(width - filled), ' ');
    char tail[8];
    std::snprintf(tail, sizeof tail, "] %3d%%", percent);
    return text + tail;
}

void progress_bar::changed() const {
    if (observer_) observer_(*this);
}

}  // namespace velkor::platform
