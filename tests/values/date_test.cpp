/*
 * Tests a calendar date that is held as one day number, with 0 standing for no date. Dates are
 * built from parts, text, a raw number or the local clock, then taken apart again into year,
 * month, day, weekday and text forms. A large table and pseudo-random texts compare the
 * conversions with other methods, while the small tables fix the edge cases. The text forms of an
 * object share one buffer, so a returned pointer holds its text only until the next form is asked
 * for.
 */
#include "values/date.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/clock.h"
#include "platform/w1250.h"
#include "tests/support/test_support.h"

namespace velkor {
namespace {

std::filesystem::path data_file(const char* name) { return std::filesystem::path(VELKOR_TEST_DATA) / name; }

// The table was written by Python's calendar (tests/values/data/make_date_table.py),
// so it checks the day number formulas against an independent method.
TEST(DateTable, DayNumbersPartsAndWeekdaysAgreeWithAnIndependentCalendar) {
    const std::string table = test::read_file(data_file("date_table.csv"));
    // An unreadable or empty table must stop the test here, or the loop below would have nothing
    // to check.
    ASSERT_FALSE(table.empty());
    std::istringstream lines(table);
    std::string line;
    int rows = 0, valid = 0;
    while (std::getline(lines, line)) {
        int month, day, year, weekday, day_of_year;
        unsigned long number;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d,%d,%lu,%d,%d", &month, &day, &year, &number, &weekday,
                              &day_of_year),
                  6)
            << line;
        ++rows;
        EXPECT_EQ(Date::day_number_of(month, day, year), number) << line;
        EXPECT_EQ(Date(year, month, day).day_number(), number) << line;
        // A zero marks a row whose date does not exist. Such a row checks that both ways of
        // building the number refuse it, and there is nothing to split back.
        if (number == 0) continue;
        ++valid;
        const Date date(number);
        int m = 0, d = 0, y = 0;
        date.split(m, d, y);
        // Years 0 to 99 mean 1900 to 1999 when a date is built from parts, so year 99 comes back
        // as 1999.
        EXPECT_EQ(y, year < 100 ? 1900 + year : year) << line;
        EXPECT_EQ(m, month) << line;
        EXPECT_EQ(d, day) << line;
        EXPECT_EQ(date.weekday(), weekday) << line;
        EXPECT_EQ(date.day_of_year(), day_of_year) << line;
        // The compact text reads back as the same day.
        EXPECT_EQ(Date(date.compact_text()).day_number(), number) << line;
    }
    EXPECT_GT(rows, 5000);
    EXPECT_GT(valid, 4000);
}

// The numbers are Julian day numbers, with 2000-01-01 at 2451545. 12/31/99 and 12/31/1999 both
// give 2451544, the day before. February 29 of year 0 gives 0 because year 0 is taken as 1900,
// which is not a leap year. Years -1 and 10000 are refused.
TEST(Date, DayNumbersOfKnownDates) {
    struct {
        int month, day, year;
        std::uint32_t number;
    } const cases[] = {
        {1, 1, 2000, 2451545}, {1, 1, 1900, 2415021}, {2, 29, 1900, 0},      {2, 29, 2000, 2451604},
        {2, 29, 0, 0},         {12, 31, 99, 2451544}, {12, 31, 1999, 2451544}, {3, 1, 2100, 2488129},
        {2, 29, 2100, 0},      {1, 1, -1, 0},         {1, 1, 10000, 0},      {12, 31, 9999, 5373484},
        {1, 1, 100, 1757585},  {13, 1, 2000, 0},      {0, 1, 2000, 0},       {4, 31, 2024, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Date::day_number_of(c.month, c.day, c.year), c.number) << c.year << "-" << c.month << "-" << c.day;
}

// is_valid and day_number_of disagree about year 0: February 29 is valid here, but its day number
// is 0 in the test above. A valid answer therefore does not promise a nonzero day number.
TEST(Date, CalendarFunctions) {
    EXPECT_EQ(Date::is_leap(2000), 1);
    EXPECT_EQ(Date::is_leap(1900), 0);
    EXPECT_EQ(Date::is_leap(2024), 1);
    EXPECT_EQ(Date::is_leap(2023), 0);
    EXPECT_EQ(Date::days_in_year(2024), 366);
    EXPECT_EQ(Date::days_in_year(2100), 365);
    // is_valid takes the year as it is: 0 is a leap year there.
    EXPECT_EQ(Date::is_valid(2, 29, 0), 1);
    EXPECT_EQ(Date::is_valid(2, 29, 1900), 0);
    EXPECT_EQ(Date::is_valid(12, 31, 5), 1);
    EXPECT_EQ(Date::is_valid(12, 32, 5), 0);
}

TEST(Date, QueriesOfOneDay) {
    Date date(2024, 3, 15);
    EXPECT_STREQ(date.compact_text(), "20240315");
    EXPECT_STREQ(date.dashed_text(), "2024-03-15");
    EXPECT_STREQ(date.dotted_text(), "2024.03.15");
    EXPECT_EQ(date.year(), 2024);
    EXPECT_EQ(date.month(), 3);
    EXPECT_EQ(date.day(), 15);
    EXPECT_EQ(date.day_of_year(), 75);
    EXPECT_EQ(date.days_in_month(), 31);
    EXPECT_EQ(date.is_leap_year(), 1);
    // This is the day of the year on which the month starts: 31 + 29 + 1 = 61 for March 2024, and
    // 60 in 2023. Without an argument the date's own month is used, and months 0 and 13 give 0.
    EXPECT_EQ(date.first_day_of_month(3), 61);
    EXPECT_EQ(date.first_day_of_month(2), 32);
    EXPECT_EQ(date.first_day_of_month(), 61);
    EXPECT_EQ(date.first_day_of_month(0), 0);
    EXPECT_EQ(date.first_day_of_month(13), 0);
    EXPECT_STREQ(date.month_name(), "Március"_w1250);
    EXPECT_STREQ(date.day_name(), "Péntek"_w1250);
    // Weekdays count from Monday as 1, so Friday is 5 and Sunday would be 7.
    EXPECT_EQ(date.weekday(), 5);
    EXPECT_EQ(Date(2023, 3, 15).first_day_of_month(3), 60);
    EXPECT_EQ(Date(2024, 2, 10).days_in_month(), 29);
    EXPECT_EQ(Date(2023, 2, 10).days_in_month(), 28);
    // Year 100 is the first one taken literally, and it is not a leap year.
    EXPECT_EQ(Date(100, 12, 31).day_of_year(), 365);

    const Date saturday(2000, 1, 1);
    EXPECT_EQ(saturday.weekday(), 6);
    EXPECT_STREQ(saturday.day_name(), "Szombat");
}

TEST(Date, TextFormsShareTheObjectsBuffer) {
    Date date(2024, 3, 15);
    // The pointer leads into the object itself, so the dashed form below replaces the text it
    // shows. The copy writes to its own buffer and leaves this one alone.
    const char* compact = date.compact_text();
    date.dashed_text();
    EXPECT_STREQ(compact, "2024-03-15");
    // Copies take the day number only.
    Date copy(date);
    EXPECT_EQ(copy, date);
    EXPECT_STREQ(copy.dotted_text(), "2024.03.15");
    EXPECT_STREQ(compact, "2024-03-15");
}

// A number that cannot be split is still kept as given; only its parts and texts come out as zero
// or empty. 1721425 is the day before 0001-01-01, and 0x40000000 is one past the highest number
// that splits.
TEST(Date, NoDateAndDayNumbersOutsideTheCalendar) {
    for (const std::uint32_t number : {0u, 1u, 1721425u, 0x40000000u, 0xFFFFFFFFu}) {
        const Date date(number);
        EXPECT_EQ(date.day_number(), number);
        EXPECT_EQ(date.year(), 0) << number;
        EXPECT_EQ(date.month(), 0) << number;
        EXPECT_EQ(date.day(), 0) << number;
        EXPECT_STREQ(date.compact_text(), "") << number;
        EXPECT_STREQ(date.dashed_text(), "") << number;
        EXPECT_STREQ(date.dotted_text(), "") << number;
        EXPECT_EQ(date.day_of_year(), 0) << number;
        EXPECT_EQ(date.days_in_month(), 0) << number;
        EXPECT_EQ(date.is_leap_year(), 0) << number;
        EXPECT_STREQ(date.month_name(), "") << number;
    }
    EXPECT_EQ(Date(0u).is_set(), 0);
    EXPECT_EQ(Date(0u).weekday(), 0);
    EXPECT_STREQ(Date(0u).day_name(), "");
    // The first and the last day that split back.
    EXPECT_STREQ(Date(1721426u).dashed_text(), "0001-01-01");
    // A date made from a number can lie far past year 9999, although building one from parts
    // refuses year 10000. The longest dashed text is 7 + 1 + 2 + 1 + 2 = 13 characters, and the
    // buffer must hold it with its terminator.
    const Date last(0x3FFFFFFFu);
    EXPECT_GT(last.year(), 2000000);
    EXPECT_EQ(std::string(last.dashed_text()).size(), 13u);  // a seven-digit year still fits
}

// Both ways read the first ten characters of a long text, with whatever stands at positions 4 and
// 7 as separators. They differ on short texts: the constructor refuses lengths other than 8, while
// assignment reads what it can. So "202403159" constructs no date, but assigning it reads 2024,
// 03, 15 and ignores the last 9.
TEST(Date, ParsingText) {
    struct {
        const char* text;
        std::uint32_t constructed;  // by the text constructor
        std::uint32_t assigned;     // by assignment
    } const cases[] = {
        {"2024.03.15", 2460385, 2460385},
        {"2024-03-15", 2460385, 2460385},
        {"2024/03/15", 2460385, 2460385},
        {"2024.03.15 12:30", 2460385, 2460385},  // only the first ten count
        {"20240315", 2460385, 2460385},
        {"2024.02.30", 0, 0},
        {"2024031", 0, 2460371},  // the assignment reads 2024, 03, 1
        {"202403159", 0, 2460385},
        {"2024", 0, 0},
        {"", 0, 0},
        {"abcdefghij", 0, 0},
        {"2024.3.15x", 0, 0},    // "3." is the month, then '1' is not the separator '.'
        {"2024x03x15", 2460385, 2460385},
        {"0024.03.15", 2423860, 2423860},  // two-digit years are 19xx
        {"-024.03.15", 0, 0},
        {" 2024031 5", 0, 0},
        {"19991231", 2451544, 2451544},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Date(c.text).day_number(), c.constructed) << c.text;
        // Starting from a set date shows that a failed assignment clears the old value instead of
        // keeping it.
        Date assigned(12345u);
        assigned = c.text;
        EXPECT_EQ(assigned.day_number(), c.assigned) << c.text;
    }
    Date empty("2024.02.30");
    EXPECT_EQ(empty.is_set(), 0);
    EXPECT_STREQ(empty.compact_text(), "");
    EXPECT_EQ(Date(static_cast<const char*>(nullptr)).day_number(), 0u);
}

// The text forms are read as sscanf reads "%04d" s "%02d" s "%02d" (or
// "%04d%02d%02d"): white space before a number, signs, short fields. Any
// text of these characters must give what sscanf's fields give. (A '%'
// separator is a plain character here, so it is left out.)
TEST(Date, ParsingAgreesWithScanf) {
    const char alphabet[] = "0123456789 .-+/\tx";
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    const auto random = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat with short
        // periods.
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Lengths run from 1 to 13, which covers both sides of the limits at 8 and 10.
        const std::uint32_t length = 1 + random(13);
        for (std::uint32_t i = 0; i < length; ++i) text += alphabet[random(sizeof alphabet - 1)];
        // Fields that sscanf does not reach stay 0, and a month or day of 0 then makes the
        // expected day number 0.
        int year = 0, month = 0, day = 0;
        if (text.size() >= 10) {
            const std::string first_ten = text.substr(0, 10);
            // The text's own characters at positions 4 and 7 become the separators in the format,
            // so they match themselves. A space or tab there matches a run of white space, even an
            // empty one, and the parser must follow that too.
            const std::string format =
                std::string("%04d") + first_ten[4] + "%02d" + first_ten[7] + "%02d";
            std::sscanf(first_ten.c_str(), format.c_str(), &year, &month, &day);
        } else {
            std::sscanf(text.c_str(), "%04d%02d%02d", &year, &month, &day);
        }
        const std::uint32_t expected = Date::day_number_of(month, day, year);
        Date assigned(1u);
        assigned = text.c_str();
        ASSERT_EQ(assigned.day_number(), expected) << "[" << text << "]";
        // The constructor takes 8 characters or at least 10; at other lengths it must give 0 even
        // where sscanf finds a date.
        ASSERT_EQ(Date(text.c_str()).day_number(), text.size() == 8 || text.size() >= 10 ? expected : 0u)
            << "[" << text << "]";
    }
}

TEST(Date, NamesAndNameRecognition) {
    EXPECT_STREQ(Date::month_name(1), "Január"_w1250);
    EXPECT_STREQ(Date::month_name(12), "December");
    // The static lookups return null outside their range, whereas the member forms return an empty
    // string for no date.
    EXPECT_EQ(Date::month_name(0), nullptr);
    EXPECT_EQ(Date::month_name(13), nullptr);
    EXPECT_STREQ(Date::day_name(1), "Hétfő"_w1250);
    EXPECT_STREQ(Date::day_name(7), "Vasárnap"_w1250);
    EXPECT_EQ(Date::day_name(0), nullptr);
    EXPECT_EQ(Date::day_name(8), nullptr);

    // A name matches by its beginning, and where several fit, the last one wins: "M" fits March
    // and May and gives 5, and an empty name gives 12. Case is ignored for plain letters but not
    // for accented ones, so "JANUÁR" is found while "január" is not. Text longer than the name,
    // such as "DECEMBERX", does not match.
    struct {
        const char* name;
        int month;
    } const months[] = {
        {"MÁ"_w1250, 5}, {"jan", 1},   {"január"_w1250, 0}, {"JANUÁR"_w1250, 1}, {"", 12}, {"ju", 0},
        {"Júl"_w1250, 0}, {"JÚL"_w1250, 7}, {"szept", 9}, {"DECEMBERX", 0},   {"M", 5},            {"x", 0}, {"Ápr"_w1250, 4},
    };
    for (const auto& c : months) EXPECT_EQ(Date::month_index(c.name), c.month) << c.name;
    // The same rules hold for days: "sz" fits Wednesday and Saturday and gives 6, while "SZE"
    // leaves only 3.
    struct {
        const char* name;
        int day;
    } const days[] = {
        {"", 7}, {"sz", 6}, {"SZE", 3}, {"cs", 4}, {"hétfő"_w1250, 0}, {"HÉT"_w1250, 1}, {"v", 7}, {"q", 0},
    };
    for (const auto& c : days) EXPECT_EQ(Date::day_index(c.name), c.day) << c.name;
    EXPECT_EQ(Date::month_index(nullptr), 0);
}

TEST(Date, ComparisonsAndArithmetic) {
    const Date early(2024, 2, 28), late(2024, 3, 1);
    EXPECT_TRUE(early < late);
    EXPECT_TRUE(early <= late);
    EXPECT_TRUE(late > early);
    EXPECT_TRUE(late >= early);
    EXPECT_TRUE(early != late);
    EXPECT_FALSE(early == late);
    // The difference is signed although day numbers are unsigned, and it is 2 because February 29
    // lies in between.
    EXPECT_EQ(late - early, 2);
    EXPECT_EQ(early - late, -2);
    EXPECT_EQ(early + 1 - early, 1);
    EXPECT_EQ((early + 2), late);
    EXPECT_EQ((late + -2), early);
    EXPECT_NE((early + 1).day_number(), (early + 2).day_number());
    EXPECT_EQ(Date::compare_dates(early, early), 0);
    EXPECT_EQ(Date::compare_dates(early, late), -1);
    EXPECT_EQ(Date::compare_dates(late, early), 1);
    // Both ends belong to the range, so a day lies between itself and itself.
    EXPECT_EQ(early.between(early, early), 1);
    EXPECT_EQ(Date(2024, 2, 29).between(early, late), 1);
    EXPECT_EQ(late.between(early, Date(2024, 2, 29)), 0);
    // Day numbers compare unsigned: no date is below every date.
    EXPECT_TRUE(Date(0u) < early);
    EXPECT_TRUE(Date(0xFFFFFFFFu) > late);

    Date d = early;
    ++d;
    EXPECT_STREQ(d.dotted_text(), "2024.02.29");
    d++;
    EXPECT_EQ(d, late);
    --d;
    d--;
    EXPECT_EQ(d, early);
    // From 2024-02-28 it takes 366 days to reach the same day of 2025, because the leap day is on
    // the way.
    d += 366;
    EXPECT_STREQ(d.compact_text(), "20250228");
    d -= 366;
    EXPECT_EQ(d, early);
}

TEST(Date, DefaultIsTodayFromTheLocalClock) {
    platform::local_time before = platform::local_now();
    const Date today;
    platform::local_time after = platform::local_now();
    // Around midnight the clock may pass a day between the reads.
    EXPECT_TRUE(today == Date(before.year, before.month, before.day) ||
                today == Date(after.year, after.month, after.day));
    EXPECT_EQ(today.is_set(), 1);
}

}  // namespace
}  // namespace velkor
