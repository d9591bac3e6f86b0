#include "values/date.h"

#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/w1250.h"

namespace velkor {
namespace {

constexpr int lowest_year = 100;
constexpr int highest_year = 9999;  // four digits, as the text forms and dBase write them

// The day numbers that split() turns back into a date: from 1 January of
// year 1 to the largest whose four times still fits in 32 bits.
constexpr std::uint32_t first_splittable = 1721426;
constexpr std::uint32_t last_splittable = 0x3FFFFFFF;

// Index 0 is no month or day; the upper-case names serve only to recognise
// names in text.
constexpr const char* month_names[13] = {
    nullptr,          "Január"_w1250, "Február"_w1250, "Március"_w1250, "Április"_w1250,
    "Május"_w1250,    "Június"_w1250, "Július"_w1250,  "Augusztus",     "Szeptember",
    "Október"_w1250,  "November",     "December",
};
constexpr const char* month_keys[13] = {
    nullptr,          "JANUÁR"_w1250, "FEBRUÁR"_w1250, "MÁRCIUS"_w1250, "ÁPRILIS"_w1250,
    "MÁJUS"_w1250,    "JÚNIUS"_w1250, "JÚLIUS"_w1250,  "AUGUSZTUS",     "SZEPTEMBER",
    "OKTÓBER"_w1250,  "NOVEMBER",     "DECEMBER",
};
constexpr const char* day_names[8] = {
    nullptr,          "Hétfő"_w1250,  "Kedd",          "Szerda",        "Csütörtök"_w1250,
    "Péntek"_w1250,   "Szombat",      "Vasárnap"_w1250,
};
constexpr const char* day_keys[8] = {
    nullptr,          "HÉTFŐ"_w1250,  "KEDD",          "SZERDA",        "CSÜTÖRTÖK"_w1250,
    "PÉNTEK"_w1250,   "SZOMBAT",      "VASÁRNAP"_w1250,
};

constexpr int month_lengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int month_starts[13] = {0, 1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

// The Julian Day Number of a valid date, the year taken as it is.
std::uint32_t julian_day(int month, int day, int year) {
    if (month < 3) {
        --year;
        month += 9;
    } else {
        month -= 3;
    }
    const long c = year / 100;
    const long r = year % 100;
    return static_cast<std::uint32_t>((146097 * c) / 4 + (1461 * r) / 4 + (153 * month + 2) / 5 + day + 1721119);
}

// `name` names key when it is a beginning of it; only a..z fold to upper case.
bool begins_name(const char* key, const char* name) {
    for (; *name != '\0'; ++name, ++key) {
        const char c = *name >= 'a' && *name <= 'z' ? static_cast<char>(*name - 'a' + 'A') : *name;
        if (c != *key) return false;
    }
    return true;
}

int find_name(const char* const* keys, int count, const char* name) {
    if (name == nullptr) return 0;
    for (int i = count; i >= 1; --i)
        if (begins_name(keys[i], name)) return i;
    return 0;
}

bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

struct date_fields {
    int year = 0, month = 0, day = 0;
};

// One number as sscanf's "%0Nd" reads it: white space skipped, then an
// optional sign and digits, N characters at most.
bool read_number(const char*& p, int width, int& value) {
    while (is_white(*p)) ++p;
    const char* q = p;
    const bool negative = *q == '-';
    if (*q == '-' || *q == '+') ++q;
    int number = 0;
    const char* const digits = q;
    while (q - p < width && *q >= '0' && *q <= '9') number = number * 10 + (*q++ - '0');
    if (q == digits) return false;
    value = negative ? -number : number;
    p = q;
    return true;
}

bool read_separator(const char*& p, char separator) {
    if (separator == '\0') return true;
    if (is_white(separator)) {
        while (is_white(*p)) ++p;
        return true;
    }
    if (*p != separator) return false;
    ++p;
    return true;
}

// Reads a text the way sscanf reads "%04d" s "%02d" s "%02d" (s are the
// separators, each taken as a plain character; 0 for none). Reading stops at
// the first mismatch; the fields not read stay 0.
date_fields read_fields(const char* text, char first_separator, char second_separator) {
    date_fields f;
    const char* p = text;
    read_number(p, 4, f.year) && read_separator(p, first_separator) && read_number(p, 2, f.month) &&
        read_separator(p, second_separator) && read_number(p, 2, f.day);
    return f;
}

// Texts of 10 or more characters (only the first 10 count) as YYYY?MM?DD,
// shorter ones as YYYYMMDD.
std::uint32_t parse_text(const char* text, std::size_t length) {
    if (length >= 10) {
        char first_ten[11];
        std::memcpy(first_ten, text, 10);
        first_ten[10] = '\0';
        const date_fields f = read_fields(first_ten, first_ten[4], first_ten[7]);
        return Date::day_number_of(f.month, f.day, f.year);
    }
    const date_fields f = read_fields(text, '\0', '\0');
    return Date::day_number_of(f.month, f.day, f.year);
}

}  // namespace

Date::Date() {
    const platform::local_time now = platform::local_now();
    day_number_ = day_number_of(now.month, now.day, now.year);
}

Date::Date(int year, int month, int day) : day_number_(day_number_of(month, day, year)) {}

Date::Date(const char* text) : day_number_(0) {
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length == 8 || length >= 10) day_number_ = parse_text(text, length);
}

Date& Date::operator=(const char* text) {
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    day_number_ = length == 0 ? 0 : parse_text(text, length);
    return *this;
}

std::uint32_t Date::day_number_of(int month, int day, int year) {
    if (year < 0) return 0;
    if (year < 100) year += 1900;
    if (year < lowest_year || year > highest_year || !is_valid(month, day, year)) return 0;
    return julian_day(month, day, year);
}

int Date::is_valid(int month, int day, int year) {
    if (month < 1 || month > 12 || day < 1) return 0;
    const int length = month == 2 && is_leap(year) ? 29 : month_lengths[month];
    return day <= length ? 1 : 0;
}

int Date::is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 1 : 0; }

int Date::days_in_year(int year) { return is_leap(year) ? 366 : 365; }

const char* Date::month_name(int index) { return index >= 1 && index <= 12 ? month_names[index] : nullptr; }

const char* Date::day_name(int index) { return index >= 1 && index <= 7 ? day_names[index] : nullptr; }

int Date::month_index(const char* name) { return find_name(month_keys, 12, name); }

int Date::day_index(const char* name) { return find_name(day_keys, 7, name); }

int Date::compare_dates(const Date& a, const Date& b) { return a < b ? -1 : a == b ? 0 : 1; }

Date::parts Date::split_parts() const {
    if (day_number_ < first_splittable || day_number_ > last_splittable) return {0, 0, 0};
    std::uint32_t j = 4 * day_number_ - 6884477;
    std::uint32_t y = j / 146097;
    j = (j % 146097) / 4 * 4 + 3;
    std::uint32_t d = ((j % 1461) + 4) / 4;
    y = 100 * y + j / 1461;
    const std::uint32_t t = 5 * d - 3;
    std::uint32_t m = t / 153;
    d = ((t % 153) + 5) / 5;
    if (m > 9) {
        m -= 9;
        ++y;
    } else {
        m += 3;
    }
    return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

int Date::year() const { return split_parts().year; }
int Date::month() const { return split_parts().month; }
int Date::day() const { return split_parts().day; }

void Date::split(int& month, int& day, int& year) const {
    const parts p = split_parts();
    month = p.month;
    day = p.day;
    year = p.year;
}

int Date::weekday() const { return is_set() ? static_cast<int>(day_number_ % 7) + 1 : 0; }

int Date::day_of_year() const {
    const parts p = split_parts();
    if (p.month == 0) return 0;
    // Taken from the first of January rather than from 31 December of the
    // year before, which the two-digit rule would read as 19xx for year 100.
    return static_cast<int>(day_number_ - julian_day(1, 1, p.year)) + 1;
}

int Date::days_in_month() const {
    const parts p = split_parts();
    if (p.month == 0) return 0;
    return p.month == 2 && is_leap(p.year) ? 29 : month_lengths[p.month];
}

int Date::is_leap_year() const {
    const parts p = split_parts();
    return p.month != 0 ? is_leap(p.year) : 0;
}

int Date::first_day_of_month(int m) const {
    if (m < 1 || m > 12) return 0;
    return month_starts[m] + (m >= 3 ? is_leap_year() : 0);
}

int Date::first_day_of_month() const { return first_day_of_month(month()); }

const char* Date::month_name() const {
    const char* name = month_name(month());
    return name != nullptr ? name : "";
}

const char* Date::day_name() const {
    const char* name = day_name(weekday());
    return name != nullptr ? name : "";
}

int Date::between(const Date& lo, const Date& hi) const { return lo <= *this && *this <= hi ? 1 : 0; }

const char* Date::text_form(const char* separator) const {
    const parts p = split_parts();
    if (p.month == 0)
        text_buffer_[0] = '\0';
    else
        std::snprintf(text_buffer_, sizeof text_buffer_, "%04d%s%02d%s%02d", p.year, separator, p.month, separator,
                      p.day);
    return text_buffer_;
}

const char* Date::compact_text() const { return text_form(""); }
const char* Date::dashed_text() const { return text_form("-"); }
const char* Date::dotted_text() const { return text_form("."); }

}  // namespace velkor
