/*
 * Reads the current local time, either from the system with milliseconds or from the C runtime as
 * a std::tm.
 */
#include <windows.h>

#include <ctime>

#include "platform/clock.h"

namespace velkor::platform {

local_time local_now() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

// The C runtime keeps localtime's result per thread.
std::tm local_tm_now() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (const std::tm* local = std::localtime(&now)) {
        parts = *local;
    } else {
        // The other fields stay zero; -1 marks daylight saving as unknown.
        parts.tm_isdst = -1;
    }
    return parts;
}

}  // namespace velkor::platform
