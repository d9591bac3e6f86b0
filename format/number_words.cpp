/*
 * Turns amounts and numbers into printable text, and tests or adjusts such text. The words come
 * from splitting a twelve-digit text into four groups of three, spelling each from the tables and
 * joining the parts; format_long likewise builds a string first and cuts it into a static buffer
 * at the end. The two static buffers are separate, so a words result survives a format_long call
 * and the reverse. Number values go through format_fixed, and the comma variants copy its text
 * before they change the decimal mark.
 */
#include "format/number_words.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "format/str.h"
#include "platform/w1250.h"
#include "text/hun_case.h"
#include "text/settings.h"
#include "values/number.h"
#include "values/number_text.h"

namespace velkor {
namespace {

// Indexed by the digit; 0 has no word.
const char* const ones_words[10] = {
    "", "EGY"_w1250, "KETTŐ"_w1250, "HÁROM"_w1250, "NÉGY"_w1250,
    "ÖT"_w1250, "HAT"_w1250, "HÉT"_w1250, "NYOLC"_w1250, "KILENC"_w1250,
};
// Entries 1 and 2 are the joining forms for 11 to 19 and 21 to 29, so group_text spells a bare 10
// or 20 itself. From 30 up one word serves both cases.
const char* const tens_words[10] = {
    "", "TIZEN"_w1250, "HUSZON"_w1250, "HARMINC"_w1250, "NEGYVEN"_w1250,
    "ÖTVEN"_w1250, "HATVAN"_w1250, "HETVEN"_w1250, "NYOLCVAN"_w1250, "KILENCVEN"_w1250,
};
// From the highest group of three digits down to the units.
const char* const group_words[4] = {"MILLIÁRD"_w1250, "MILLIÓ"_w1250, "EZER", ""};

// The longest result, minus 999999999999, takes 129 bytes in Windows-1250: 7 for the sign word, 4
// groups of 25, 18 for the group words and 4 hyphens. Longer words in the tables need a larger
// buffer, or copy_cut shortens the amount.
constexpr int words_size = 132;
char words_result[words_size];

constexpr int long_size = 32;
char long_result[long_size];

bool digit_above_zero(char c) { return c > '0' && c <= '9'; }

// The words of one group of three digits, h t u.
std::string group_text(const char* digits, const char* group_word) {
    std::string words;
    // A group of zeros must also drop its group word, or 1000000 would gain an EZER after
    // EGYMILLIÓ.
    if (std::strncmp(digits, "000", 3) == 0) return words;
    const char h = digits[0], t = digits[1], u = digits[2];
    if (digit_above_zero(h)) words.append(ones_words[h - '0']).append("SZÁZ"_w1250);
    if (t == '1' && u == '0') {
        words.append("TÍZ"_w1250);
    } else if (t == '2' && u == '0') {
        words.append("HÚSZ"_w1250);
    } else {
        if (digit_above_zero(t)) words.append(tens_words[t - '0']);
        if (digit_above_zero(u)) words.append(ones_words[u - '0']);
    }
    return words.append(group_word);
}

char* copy_cut(char* out, std::size_t out_size, const std::string& text) {
    // One byte is kept for the NUL, so out_size must be at least 1; the subtraction is unsigned
    // and would wrap at 0.
    const std::size_t n = std::min(text.size(), out_size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return out;
}

}  // namespace

const char* amount_in_words(char* text) {
    std::string words;
    if (parse_decimal(text) < 0) {
        // The sign becomes a space for trim_spaces to remove; left in, it would use up one of the
        // 12 positions.
        std::replace(text, text + std::strlen(text), '-', ' ');
        words = "MÍNUSZ-"_w1250;
    }
    trim_spaces(text);
    Str digits(text);
    // Padding aligns the groups: 20015 becomes 000000020015, read as 000, 000, 020 and 015, which
    // gives HÚSZEZER-TIZENÖT-.
    digits.pad_left(12, '0');
    for (int group = 0; group < 4; ++group) {
        const std::string part = group_text(digits.text() + 3 * group, group_words[group]);
        if (!part.empty()) words.append(part).append("-");
    }
    return copy_cut(words_result, words_size, words);
}

int nearest_five(long double x) {
    // Shifting by half a step and dropping the remainder does the rounding: 12.5 becomes 15 and
    // stays 15, while 12.4 becomes 14.9, then 14, then 10.
    const long double shifted = x > 0 ? x + 2.5L : x - 2.5L;
    if (std::isnan(shifted)) return 0;
    const long double whole = std::trunc(shifted);
    // Clamped before the cast, because converting a value outside the int range is undefined; the
    // ends then come out as 2147483645 and -2147483645.
    const int n = whole >= 2147483647.0L ? 2147483647 : whole <= -2147483648.0L ? -2147483647 - 1 : static_cast<int>(whole);
    return n / 5 * 5;
}

void swap_numbers(Number& a, Number& b) {
    const Number kept = a;
    a = b;
    b = kept;
}

const char* format_long(long value, int width, int decimals) {
    width = std::max(width, 0);
    decimals = std::max(decimals, -1);
    char digits[24];
    std::string text(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    if (decimals > 0) text.append(".").append(static_cast<std::size_t>(std::min(decimals, long_size)), '0');
    if (static_cast<long long>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    // With width 6 and 2 decimals, 12 gives " 12.00", but 1234 would need 7 characters and becomes
    // "0.00".
    if (decimals != 0 && static_cast<long long>(text.size()) > width)
        text = "0." + std::string(static_cast<std::size_t>(std::clamp(decimals, 0, long_size)), '0');
    return copy_cut(long_result, long_size, text);
}

const char* format_number(const Number& number, int width, int decimals) {
    return format_fixed(number.value(), width, decimals);
}

char* format_number_comma(char* out, std::size_t out_size, const Number& number, int width, int decimals) {
    // No room even for a NUL, so nothing is written.
    if (out_size == 0) return out;
    const char* text = format_number(number, width, decimals);
    const std::size_t n = std::min(std::strlen(text), out_size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
    if (char* point = std::strchr(out, '.')) *point = ',';
    return out;
}

char* format_number_comma(char* out, const Number& number, int width, int decimals) {
    return format_number_comma(out, format_fixed_size, number, width, decimals);
}

char* strip_trailing_zeros(char* text) {
    std::size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == '0') --n;
    // n is 0 for an empty text and for one of zeros only; both are left alone.
    if (n > 0) text[n] = '\0';
    return text;
}

char* comma_to_point(char* text) {
    std::replace(text, text + std::strlen(text), ',', '.');
    return text;
}

char* point_to_comma(char* text) {
    std::replace(text, text + std::strlen(text), '.', ',');
    return text;
}

int is_digit(char c) { return c >= '0' && c <= '9' ? 1 : 0; }

int is_numeric_char(char c) {
    // The NUL test matters when the setting is empty: its first character is then NUL and would
    // match.
    return is_digit(c) || c == '-' || (c != '\0' && c == setting_value(SET_TIZEDESJEL)[0]) ? 1 : 0;
}

// Tests characters, not their order, so "1-2" passes.
int is_numeric_text(const char* text) {
    for (; *text != '\0'; ++text)
        if (!is_numeric_char(*text)) return 0;
    return 1;
}

int is_zero_value(long double x) { return x == 0 ? 1 : 0; }

int is_zero_text(const char* text) { return parse_decimal(text) == 0 ? 1 : 0; }

}  // namespace velkor
