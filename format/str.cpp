/*
 * Implements an owning text class whose buffer holds text_length_ bytes plus a NUL. Operations
 * that may change the size build a fresh buffer first and hand it to adopt, which frees the old
 * one, so an argument may point into the text being changed; substring, truncate, trimming and
 * case changes work in place. The declared length can exceed the C text, since NULs may stand
 * inside it: some methods use text_length_ and others stop at the first NUL. Arithmetic parses the
 * text, computes and writes the result back as text, and settings steer number formats and
 * ordering.
 */
#include "format/str.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include "format/picture.h"
#include "text/char_tables.h"
#include "text/hun_case.h"
#include "text/settings.h"
#include "values/number_text.h"

namespace velkor {

// Returns the difference of the first two folded characters that differ. The bytes are read as
// unsigned because accented letters lie above 127 and would be negative table indexes in a signed
// char.
int compare_folded(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    // Only NUL folds to NUL, so the folded texts end where the texts end.
    for (;; ++x, ++y) {
        const int cx = ansi_fold_table[*x], cy = ansi_fold_table[*y];
        if (cx != cy) return cx - cy;
        if (cx == 0) return 0;
    }
}

// One buffer shared by all objects: a line_at call on any of them overwrites the line returned
// before.
char Str::line_result[Str::line_result_size] = "";

namespace {

const char* or_empty(const char* text) { return text != nullptr ? text : ""; }

long long length_of(const char* text) { return static_cast<long long>(std::strlen(text)); }

// A new buffer of length + 1 bytes; lengths beyond the 32-bit field do not exist.
char* allocate(long long length) {
    // The limit leaves room for the NUL, so length + 1 still fits 32 bits. Callers allocate before
    // they touch the object, so a throw leaves an existing text as it was.
    if (length < 0 || length > 0x7FFFFFFE) throw std::bad_alloc();
    char* buffer = new char[static_cast<std::size_t>(length) + 1];
    buffer[length] = '\0';
    return buffer;
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// On overflow the direction follows from b alone: adding a positive or subtracting a negative
// value can only pass the upper end, the other cases the lower one.
long long saturated(long long a, long long b, bool subtract) {
    long long result;
    const bool overflow = subtract ? __builtin_sub_overflow(a, b, &result) : __builtin_add_overflow(a, b, &result);
    if (!overflow) return result;
    return (subtract ? b < 0 : b > 0) ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
}

// Width and decimals of the double assignment: the leading digits of the
// first two characters of SET_NUMLEN, and the first of SET_DECIMAL.
int leading_digits(const char* text, int count) {
    int value = 0;
    for (int i = 0; i < count && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

Str::Str() : text_length_(0), text_(allocate(0)) {}

Str::Str(const char* text) : text_length_(0), text_(nullptr) {
    text = or_empty(text);
    const long long n = length_of(text);
    text_ = allocate(n);
    std::memcpy(text_, text, static_cast<std::size_t>(n));
    text_length_ = static_cast<int>(n);
}

// Copies by declared length, so NULs inside the text survive the copy.
Str::Str(const Str& other) : text_length_(other.text_length_), text_(allocate(other.text_length_)) {
    std::memcpy(text_, other.text_, static_cast<std::size_t>(text_length_));
}

// Makes n NUL bytes: an empty C text with a declared length of n, and a negative n counts as 0.
// The buffer is sized from text_length_, so the class must declare that member before text_.
Str::Str(int n) : text_length_(std::max(n, 0)), text_(allocate(text_length_)) {
    std::memset(text_, 0, static_cast<std::size_t>(text_length_));
}

Str::~Str() { delete[] text_; }

// Takes ownership of fresh, which must come from allocate and hold length + 1 bytes. Anything
// still needed from the old buffer has to be copied before this call.
void Str::adopt(char* fresh, int length) {
    delete[] text_;
    text_ = fresh;
    text_length_ = length;
}

void Str::replace_text(const char* bytes, long long length) {
    char* fresh = allocate(length);
    std::memcpy(fresh, bytes, static_cast<std::size_t>(length));  // may come from the old buffer
    adopt(fresh, static_cast<int>(length));
}

Str& Str::operator=(const Str& other) {
    // The test only saves a copy; replace_text would also cope with the object's own text.
    if (&other != this) replace_text(other.text_, other.text_length_);
    return *this;
}

Str& Str::operator=(const char* text) {
    text = or_empty(text);
    replace_text(text, length_of(text));
    return *this;
}

Str& Str::operator=(long value) { return set_integer(value); }

Str& Str::operator=(int value) { return *this = static_cast<long>(value); }

// Fixed at width 18 and 5 decimals, whereas the double assignment takes both from the settings;
// the argument's type therefore decides the format.
Str& Str::operator=(long double value) { return *this = format_fixed(value, 18, 5); }

Str& Str::operator=(double value) {
    char out[512];  // a double has at most 309 integer digits; two-digit width, one-digit decimals
    print_fixed(out, sizeof out, value, leading_digits(setting_value(SET_NUMLEN), 2),
                leading_digits(setting_value(SET_DECIMAL), 1));
    return *this = out;
}

// A declared length of 10 holding "abc", plus "de" of length 2, gives length 12 with the C text
// "abcde" and NULs after it.
Str& Str::operator+=(const Str& other) {
    // The declared lengths add up; the text is the two texts read as C texts.
    const long long length = static_cast<long long>(text_length_) + other.text_length_;
    char* fresh = allocate(length);
    std::memset(fresh, 0, static_cast<std::size_t>(length));
    const std::size_t a = std::strlen(text_);
    std::memcpy(fresh, text_, a);
    std::memcpy(fresh + a, other.text_, std::strlen(other.text_));
    adopt(fresh, static_cast<int>(length));
    return *this;
}

// Unlike the Str form, the new length is that of the visible text, so any surplus declared length
// is dropped.
Str& Str::operator+=(const char* text) {
    text = or_empty(text);
    const std::size_t a = std::strlen(text_), b = std::strlen(text);
    char* fresh = allocate(static_cast<long long>(a) + static_cast<long long>(b));
    std::memcpy(fresh, text_, a);
    std::memcpy(fresh + a, text, b);
    adopt(fresh, static_cast<int>(a + b));
    return *this;
}

Str& Str::operator+=(char c) {
    const char one[2] = {c, '\0'};
    return *this += one;
}

// Skips white space, takes one sign and stops at the first character that is not a digit: " -12.9"
// gives -12 and a text without a number gives 0.
long long Str::leading_integer() const {
    if (text_length_ <= 0) return 0;
    const char* p = text_;
    while (is_space(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const int digit = *p - '0';
        // Tests before multiplying, so the arithmetic cannot overflow. Once saturated, the value
        // meets this condition for every further digit and stays there.
        if (value > (0x7FFFFFFFFFFFFFFFLL - digit) / 10) {
            value = 0x7FFFFFFFFFFFFFFFLL;  // saturated; the rest only adds digits
            continue;
        }
        value = value * 10 + digit;
    }
    // The negative end is -9223372036854775807, one short of the type's minimum, so the negation
    // cannot overflow.
    return negative ? -value : value;
}

Str& Str::set_integer(long long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    replace_text(digits, static_cast<int>(end - digits));
    return *this;
}

// The totals do not wrap: past the 64-bit range they stay at its end.
Str& Str::operator+=(long value) { return set_integer(saturated(leading_integer(), value, false)); }
Str& Str::operator-=(long value) { return set_integer(saturated(leading_integer(), value, true)); }
Str& Str::operator+=(int value) { return *this += static_cast<long>(value); }
Str& Str::operator-=(int value) { return *this -= static_cast<long>(value); }

// The sum is made in double precision and written by the settings, while the long double form
// below works in full precision with the fixed 18 and 5 format.
Str& Str::operator+=(double value) {
    const double sum = add_doubles(static_cast<double>(to_double()), value);
    char out[format_fixed_size];
    format_by_settings(sum, out, sizeof out);
    return *this = out;
}

Str& Str::operator-=(double value) { return *this += -value; }

Str& Str::operator+=(long double value) { return *this = format_fixed(parse_decimal(text_) + value, 18, 5); }
Str& Str::operator-=(long double value) { return *this = format_fixed(parse_decimal(text_) - value, 18, 5); }

// A setting starting with "0" selects plain byte order; anything else compares through the fold
// table.
int Str::ordering(const char* other) const {
    other = or_empty(other);
    if (setting_value(SET_HUN_CMP)[0] == '0') return std::strcmp(text_, other);
    return compare_folded(text_, other);
}

// Equality is by bytes whatever the setting says. Two different texts that fold alike are
// therefore unequal, yet neither is less than the other, and both <= and >= hold.
bool Str::operator==(const Str& other) const { return std::strcmp(text_, other.text_) == 0; }
bool Str::operator==(const char* text) const { return std::strcmp(text_, or_empty(text)) == 0; }
bool Str::operator!=(const Str& other) const { return !(*this == other); }
bool Str::operator!=(const char* text) const { return !(*this == text); }
bool Str::operator<(const Str& other) const { return ordering(other.text_) < 0; }
bool Str::operator<(const char* text) const { return ordering(text) < 0; }
bool Str::operator<=(const Str& other) const { return ordering(other.text_) <= 0; }
bool Str::operator<=(const char* text) const { return ordering(text) <= 0; }
bool Str::operator>(const Str& other) const { return ordering(other.text_) > 0; }
bool Str::operator>(const char* text) const { return ordering(text) > 0; }
bool Str::operator>=(const Str& other) const { return ordering(other.text_) >= 0; }
bool Str::operator>=(const char* text) const { return ordering(text) >= 0; }

// A write inside the range does not update text_length_, so storing a NUL shortens only the C
// text.
char& Str::at(int i) {
    if (i >= 0 && i < text_length_) return text_[i];
    // Reads as the terminating NUL; a write lands here and leaves the text whole.
    static char beyond;
    // The variable is shared by all objects, so it is reset on each call to hide an earlier stray
    // write.
    beyond = '\0';
    return beyond;
}

// Cuts the object itself down to the range. A negative start uses up part of the count: start -2
// with count 5 on "ABCDEF" leaves "ABC".
const char* Str::substring(int start, int count) {
    const long long first = std::max(start, 0);
    // Added in 64 bits, so a large count meaning "to the end" does not overflow.
    const long long last = std::min<long long>(static_cast<long long>(start) + count, text_length_);
    const int kept = last > first ? static_cast<int>(last - first) : 0;
    if (kept > 0) std::memmove(text_, text_ + first, static_cast<std::size_t>(kept));
    text_[kept] = '\0';
    text_length_ = kept;
    return text_;
}

const char* Str::keep_right(int n) {
    if (n >= text_length_) return text_;
    // The count may overshoot, as substring stops at the end: keeping 2 of "ABCDEF" asks for 6
    // characters from position 4 and gets "EF".
    return substring(text_length_ - std::max(n, 0), text_length_);
}

const char* Str::truncate(int pos) {
    if (pos < text_length_) {
        text_length_ = std::max(pos, 0);
        text_[text_length_] = '\0';
    }
    return text_;
}

// A new text of exactly w characters of ch, with the text placed in it when
// it fits, or the text's first w characters when it does not.
const char* Str::field(int w, char ch, placement where) {
    w = std::max(w, 0);
    char* fresh = allocate(w);
    std::memset(fresh, ch, static_cast<std::size_t>(w));
    if (where != placement::none) {
        const int room = w - text_length_;
        if (room >= 0) {
            // An odd remainder goes to the right: "ABC" centred in 6 has one fill character before
            // it and two after.
            const int at = where == placement::right ? room : where == placement::middle ? room / 2 : 0;
            std::memcpy(fresh + at, text_, static_cast<std::size_t>(text_length_));
        } else {
            // Too long a text keeps its beginning for each placement, pad_left included;
            // amount_in_words relies on this to read the first 12 digits.
            std::memcpy(fresh, text_, static_cast<std::size_t>(w));
        }
    }
    adopt(fresh, w);
    return text_;
}

const char* Str::pad_left(int w, char ch) { return field(w, ch, placement::right); }
const char* Str::pad_right(int w, char ch) { return field(w, ch, placement::left); }
const char* Str::center(int w, char ch) { return field(w, ch, placement::middle); }
const char* Str::fill(int w, char ch) { return field(w, ch, placement::none); }

// Puts ch between neighbours but not at the ends: "ABC" with "-" becomes "A-B-C", 2 * 3 - 1
// characters.
Str& Str::interleave(char ch) {
    if (text_length_ <= 0) return *this;
    const long long length = 2LL * text_length_ - 1;
    char* fresh = allocate(length);
    for (int i = 0; i < text_length_; ++i) {
        fresh[2 * static_cast<long long>(i)] = text_[i];
        if (i + 1 < text_length_) fresh[2 * static_cast<long long>(i) + 1] = ch;
    }
    adopt(fresh, static_cast<int>(length));
    return *this;
}

// text_length_ is not recomputed, so the case conversion must keep the number of bytes.
const char* Str::to_upper() { return hun_upper(text_); }
const char* Str::to_lower() { return hun_lower(text_); }

const char* Str::trim_left() {
    // Source and destination are the same buffer, so the copy routine must allow overlap. The
    // length is then measured anew, which drops anything declared past the first NUL.
    trim_left_copy(text_, text_);
    text_length_ = static_cast<int>(length_of(text_));
    return text_;
}

const char* Str::trim_right() {
    trim_right_copy(text_, text_);
    text_length_ = static_cast<int>(length_of(text_));
    return text_;
}

const char* Str::trim() {
    trim_left();
    return trim_right();
}

const char* Str::picture(const char* pic, int mode) {
    // A picture with nothing to take off leaves the text, within the
    // 132 characters every picture result has.
    char out[picture_result_max + 1];
    const std::size_t kept = std::min<std::size_t>(std::strlen(text_), picture_result_max);
    std::memcpy(out, text_, kept);
    out[kept] = '\0';
    // The result goes to a separate buffer because the picture still reads text_, and may
    // upper-case it in place, while building it.
    apply_picture(out, text_, or_empty(pic), mode);
    *this = out;
    return text_;
}

const char* Str::picture(const Str& pic, int mode) {
    const Str copy(pic);  // the picture may be this very object
    return picture(copy.text_, mode);
}

int Str::find(const char* pattern) const {
    pattern = or_empty(pattern);
    if (text_length_ <= 0) return -1;
    // The search covers the declared length, so it also finds matches behind an inner NUL. An
    // empty pattern is found at 0, except in an empty text, which gives -1.
    const std::size_t at = std::string_view(text_, static_cast<std::size_t>(text_length_)).find(pattern);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int Str::find(const Str& pattern) const {
    if (text_length_ <= 0) return -1;
    // The pattern counts with its full declared length here, so trailing NULs in it must match
    // too.
    const std::string_view p(pattern.text_, static_cast<std::size_t>(pattern.text_length_));
    const std::size_t at = std::string_view(text_, static_cast<std::size_t>(text_length_)).find(p);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// An empty text counts as blank; a tab does not.
int Str::is_blank() const {
    for (const char* p = text_; *p != '\0'; ++p)
        if (*p != ' ') return 0;
    return 1;
}

// Accepts digits and points in any number and order, and the empty text; a minus sign fails,
// unlike in is_numeric_text.
int Str::is_numeric() const {
    for (const char* p = text_; *p != '\0'; ++p)
        if (!((*p >= '0' && *p <= '9') || *p == '.')) return 0;
    return 1;
}

long Str::to_long() const {
    // Clamped to 32 bits even where long is wider, so that to_int can narrow the result without
    // loss.
    return static_cast<long>(std::clamp<long long>(leading_integer(), -0x7FFFFFFFLL - 1, 0x7FFFFFFFLL));
}

int Str::to_int() const { return static_cast<int>(to_long()); }

long double Str::to_double() const { return text_length_ <= 0 ? 0.0L : parse_decimal_double(text_); }

// Counts separators plus one, so "A\r\n" has 2 lines, the second empty. A lone "\n" does not end a
// line.
int Str::count_lines() const {
    if (text_[0] == '\0') return 0;
    int lines = 1;
    for (const char* p = std::strstr(text_, "\r\n"); p != nullptr; p = std::strstr(p + 2, "\r\n")) ++lines;
    return lines;
}

// Lines count from 1. For "A\r\nB" and n = 2, the loop steps once past the separator, finds no
// further one, and the line runs to the end of the text. An n below 1 or past the last line gives
// an empty result.
const char* Str::line_at(int n) const {
    const char* start = text_;
    const char* end = start;  // the line is [start, end)
    if (*text_ != '\0') {
        int counter = 1;
        const char* separator = std::strstr(start, "\r\n");
        while (separator != nullptr && counter != n) {
            start = separator + 2;
            separator = std::strstr(start, "\r\n");
            ++counter;
        }
        if (counter == n) end = separator != nullptr ? separator : start + std::strlen(start);
        else start = end;
    }
    // A line longer than the shared buffer is cut to leave room for the NUL.
    const std::size_t n_chars = std::min<std::size_t>(static_cast<std::size_t>(end - start), line_result_size - 1);
    std::memmove(line_result, start, n_chars);
    line_result[n_chars] = '\0';
    return line_result;
}

}  // namespace velkor
