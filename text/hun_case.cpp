#include "text/hun_case.h"

#include <cstring>

#include "text/settings.h"

namespace velkor {
namespace {

constexpr int hun_pair_count = 9;  // only the first nine letters of each set map

// The letter sets are copied at the start of every call, so a change of the
// settings applies from the next call and never in the middle of a text.
struct letter_sets {
    char from[setting_field_size];
    char to[setting_field_size];
    letter_sets(int from_entry, int to_entry) {
        std::strcpy(from, setting_value(from_entry));
        std::strcpy(to, setting_value(to_entry));
    }
    // The partner of c (which is in `from`); c itself when it has none: a
    // letter past the ninth, or one whose partner position is empty.
    char partner(char c) const {
        const std::size_t to_length = std::strlen(to);
        for (int k = 0; k < hun_pair_count && from[k] != '\0'; ++k)
            if (from[k] == c) return static_cast<std::size_t>(k) < to_length ? to[k] : c;
        return c;
    }
};

char* change_case(const char* source, char* destination, char first, char last, int shift, int from_entry,
                  int to_entry) {
    const letter_sets sets(from_entry, to_entry);
    char* out = destination;
    for (; *source != '\0'; ++source, ++out) {
        const char c = *source;
        if (c >= first && c <= last)
            *out = static_cast<char>(c + shift);
        else if (!char_in_set(c, sets.from))
            *out = c;
        else if (static_cast<unsigned char>(c) <= 0x7F)
            *out = static_cast<char>(c + shift);
        else
            *out = sets.partner(c);
    }
    *out = '\0';
    return destination;
}

}  // namespace

char* hun_upper_copy(const char* source, char* destination) {
    return change_case(source, destination, 'a', 'z', -32, SET_HUN_LOWER, SET_HUN_UPPER);
}

char* hun_upper(char* text) { return hun_upper_copy(text, text); }

char* hun_lower_copy(const char* source, char* destination) {
    return change_case(source, destination, 'A', 'Z', 32, SET_HUN_UPPER, SET_HUN_LOWER);
}

char* hun_lower(char* text) { return hun_lower_copy(text, text); }

char* trim_left_copy(const char* source, char* destination) {
    while (*source == ' ') ++source;
    std::memmove(destination, source, std::strlen(source) + 1);
    return destination;
}

char* trim_right_copy(const char* source, char* destination) {
    std::size_t n = std::strlen(source);
    while (n > 0 && source[n - 1] == ' ') --n;
    std::memmove(destination, source, n);
    destination[n] = '\0';
    return destination;
}

char* trim_spaces(char* text) {
    trim_left_copy(text, text);
    return trim_right_copy(text, text);
}

char* cut_at(char* text, int n) {
    text[n] = '\0';
    return text;
}

const char* right_part(const char* text, int n) {
    const std::size_t length = std::strlen(text);
    if (n < 0) n = 0;
    return static_cast<std::size_t>(n) >= length ? text : text + (length - n);
}

int char_in_set(char c, const char* set) {
    return c != '\0' && std::strchr(set, c) != nullptr ? 1 : 0;
}

int common_prefix(const char* a, const char* b, int n) {
    int count = 0;
    while (a[count] != '\0' && b[count] != '\0' && a[count] == b[count]) ++count;
    return count >= n ? count : -1;
}

int find_text(const char* pattern, const char* text) {
    const int length = static_cast<int>(std::strlen(pattern));
    for (int i = 0; text[i] != '\0'; ++i)
        if (common_prefix(text + i, pattern, length) != -1) return i;
    return -1;
}

void fill_chars(char* buffer, int n, char c) {
    if (n > 0) std::memset(buffer, c, static_cast<std::size_t>(n));
}

char* remove_char(char* text, char c) {
    char* out = text;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p != c) *out++ = *p;
    *out = '\0';
    return text;
}

}  // namespace velkor
