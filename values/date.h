// Date: a calendar day as its Julian Day Number (1 January 2000 is 2451545),
// 0 for no date. Gregorian calendar, Hungarian month and day names in
// Windows-1250, and the three numeric text forms the library writes:
// compact (20240315), dashed (2024-03-15) and dotted (2024.03.15).
//
// Invalid input never fails loudly: it gives the day number 0, whose text
// forms are empty. Years run from 100 to 9999; a year below 100 given as a
// number is read as 1900 + year, and a negative year is no date.
#pragma once
#include <concepts>
#include <cstdint>

namespace velkor {

class Date {
public:
    // Today, from the local clock.
    Date();
    Date(const Date& other) : day_number_(other.day_number_) {}
    // Any integer is taken as the day number as it is, unchecked.
    template <std::integral T>
    explicit Date(T day_number) : day_number_(static_cast<std::uint32_t>(day_number)) {}
    // 0 when the parts are not a valid date.
    Date(int year, int month, int day);
    // YYYYMMDD (8 characters) or YYYY?MM?DD (10 or more; the characters at
    // positions 4 and 7 separate); any other length is no date.
    explicit Date(const char* text);
    ~Date() = default;

    // Copies the day number only.
    Date& operator=(const Date& other) {
        day_number_ = other.day_number_;
        return *this;
    }
    // As the text constructor, but an empty text is no date and texts of 1
    // to 7 or 9 characters are read as YYYYMMDD as far as they go.
    Date& operator=(const char* text);

    // Class-level calendar functions.
    static std::uint32_t day_number_of(int month, int day, int year);
    static int is_valid(int month, int day, int year);
    static int is_leap(int year);
    static int days_in_year(int year);
    static const char* month_name(int index);  // 1..12, else null
    static const char* day_name(int index);    // 1..7 (Monday first), else null
    // The first month (from December back) or day (from Sunday back) whose
    // upper-case name begins with `name`, ASCII letters in any case; 0 when
    // none. An empty name matches the first one tried.
    static int month_index(const char* name);
    static int day_index(const char* name);
    static int compare_dates(const Date& a, const Date& b);

    std::uint32_t day_number() const { return day_number_; }
    int is_set() const { return day_number_ != 0 ? 1 : 0; }
    // The parts; all 0 for no date and for a day number set directly outside
    // the calendar's range (before the year 1, or too large to split).
    int year() const;
    int month() const;
    int day() const;
    void split(int& month, int& day, int& year) const;
    int weekday() const;  // 1 = Monday .. 7 = Sunday
    int day_of_year() const;
    int days_in_month() const;
    int is_leap_year() const;
    // Day of the year on which month m of the date's year begins; 0 for m
    // outside 1..12. Without argument, for the date's own month.
    int first_day_of_month(int m) const;
    int first_day_of_month() const;
    const char* month_name() const;
    const char* day_name() const;
    int between(const Date& lo, const Date& hi) const;

    // Written into the object's own buffer, which the next text form of the
    // same object overwrites. No date gives "".
    const char* compact_text() const;
    const char* dashed_text() const;
    const char* dotted_text() const;

    friend bool operator==(const Date& a, const Date& b) { return a.day_number_ == b.day_number_; }
    friend bool operator!=(const Date& a, const Date& b) { return a.day_number_ != b.day_number_; }
    friend bool operator<(const Date& a, const Date& b) { return a.day_number_ < b.day_number_; }
    friend bool operator<=(const Date& a, const Date& b) { return a.day_number_ <= b.day_number_; }
    friend bool operator>(const Date& a, const Date& b) { return a.day_number_ > b.day_number_; }
    friend bool operator>=(const Date& a, const Date& b) { return a.day_number_ >= b.day_number_; }

    // Signed difference in days.
    friend long operator-(const Date& a, const Date& b) {
        return static_cast<std::int32_t>(a.day_number_ - b.day_number_);
    }
    // None of the shifts checks its result.
    Date operator+(long days) const { return Date(day_number_ + static_cast<std::uint32_t>(days)); }
    Date& operator+=(long days) {
        day_number_ += static_cast<std::uint32_t>(days);
        return *this;
    }
    Date& operator-=(long days) {
        day_number_ -= static_cast<std::uint32_t>(days);
        return *this;
    }
    Date& operator++() { return *this += 1; }
    Date& operator--() { return *this -= 1; }
    Date operator++(int) {
        Date before(*this);
        ++*this;
        return before;
    }
    Date operator--(int) {
        Date before(*this);
        --*this;
        return before;
    }

private:
    struct parts {
        int year, month, day;
    };
    parts split_parts() const;
    const char* text_form(const char* separator) const;

    std::uint32_t day_number_;
    mutable char text_buffer_[16];  // written by each text form before it is read
};

}  // namespace velkor
