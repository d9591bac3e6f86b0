/*
 * Reads the system clock and breaks it down into local time, with milliseconds or as a std::tm.
 */
#include <ctime>

#include "platform/clock.h"

namespace velkor::platform {

local_time local_now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm parts{};
    localtime_r(&now.tv_sec, &parts);
    // tm_mon 0 gives month 1, a leap second 60 becomes 59, and 123456789 ns give 123 ms.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
            parts.tm_min,         parts.tm_sec > 59 ? 59 : parts.tm_sec,
            static_cast<int>(now.tv_nsec / 1000000)};
}

std::tm local_tm_now() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (!localtime_r(&now, &parts)) {
        parts = std::tm{};
        parts.tm_isdst = -1;
    }
    return parts;
}

}  // namespace velkor::platform
