// Day numbers both ways, Date against the standard library's calendar
// (std::chrono::year_month_day and sys_days), over every day from 1900 to
// 2199, and Date's text parsing against sscanf of the same text.
//
//     build/native/bench/dates/bench_dates
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "bench/timing.h"
#include "values/date.h"

using namespace velkor;
namespace ch = std::chrono;

namespace {

using bench::seconds;

// Volatile, so the compiler has to store each sum and cannot drop the timed loops as dead code.
volatile std::uint64_t sink;

}  // namespace

int main() {
    constexpr int rounds = 20;
    const std::uint32_t first = Date::day_number_of(1, 1, 1900), last = Date::day_number_of(12, 31, 2199);
    // Both ends count, hence the + 1: 300 years with 73 leap days are 109,573 days, and 20 rounds
    // make 2,191,460 conversions to divide by.
    const double days = double(last - first + 1) * rounds;

    const double date_split = seconds([&] {
        std::uint64_t sum = 0;
        for (int r = 0; r < rounds; ++r)
            for (std::uint32_t n = first; n <= last; ++n) {
                int m, d, y;
                Date(n).split(m, d, y);
                sum += Date::day_number_of(m, d, y);
            }
        sink = sum;
    });
    const double chrono_split = seconds([&] {
        std::uint64_t sum = 0;
        constexpr int julian_of_epoch = 2440588;  // 1970-01-01
        for (int r = 0; r < rounds; ++r)
            for (std::uint32_t n = first; n <= last; ++n) {
                // sys_days counts from 1970-01-01, so 2440589 becomes day 1, 1970-01-02. The cast
                // to int comes before the subtraction because days before 1970 must go negative,
                // where unsigned arithmetic would wrap.
                const ch::year_month_day ymd{ch::sys_days{ch::days{int(n) - julian_of_epoch}}};
                sum += ch::sys_days{ymd}.time_since_epoch().count() + julian_of_epoch;
            }
        sink = sum;
    });

    char texts[366][11];
    // Day 2451545 is 2000-01-01, 10,957 days after the epoch number above, so the 366 texts cover
    // one whole leap year. They are built outside the timing, and 11 bytes hold ten characters and
    // the terminator.
    for (int i = 0; i < 366; ++i) std::snprintf(texts[i], sizeof texts[i], "%s", Date(2451545u + i).dotted_text());
    constexpr int parses = 2000000;
    const double date_parse = seconds([&] {
        std::uint64_t sum = 0;
        for (int i = 0; i < parses; ++i) sum += Date(texts[i % 366]).day_number();
        sink = sum;
    });
    const double scanf_parse = seconds([&] {
        std::uint64_t sum = 0;
        for (int i = 0; i < parses; ++i) {
            int y = 0, m = 0, d = 0;
            // The text runs year, month, day, while day_number_of takes month, day, year.
            std::sscanf(texts[i % 366], "%04d.%02d.%02d", &y, &m, &d);
            sum += Date::day_number_of(m, d, y);
        }
        sink = sum;
    });

    std::printf("day number -> parts -> day number, per day: Date %.1f ns, std::chrono %.1f ns\n",
                date_split / days * 1e9, chrono_split / days * 1e9);
    std::printf("dotted text -> day number, per text: Date %.1f ns, sscanf + day_number_of %.1f ns\n",
                date_parse / parses * 1e9, scanf_parse / parses * 1e9);
}
