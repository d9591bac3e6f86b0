// The system clock in local time.
#pragma once
#include <ctime>

namespace velkor::platform {

struct local_time {
    int year;         // four digits
    int month;        // 1..12
    int day;          // 1..31
    int hour;         // 0..23
    int minute;       // 0..59
    int second;       // 0..59 (a leap second reads as 59)
    int millisecond;  // 0..999
};

// The current date and time in the local time zone (GetLocalTime on
// Windows, localtime_r on POSIX). Never fails; does not block.
local_time local_now();

// The current local time as the C library breaks it down, tm_isdst included:
// above 0 while daylight saving time is in force, 0 when it is not, below 0
// when the system cannot tell (all fields 0 but that when the time cannot be
// had at all). Safe on any thread.
std::tm local_tm_now();

}  // namespace velkor::platform
