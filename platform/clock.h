// The system clock in local time.
#pragma once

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

}  // namespace velkor::platform
