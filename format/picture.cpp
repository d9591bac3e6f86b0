#include "format/picture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "format/number_words.h"
#include "text/hun_case.h"
#include "text/settings.h"
#include "values/number.h"
#include "values/number_text.h"

namespace velkor {
namespace {

bool starts_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char* put_result(char* destination, const std::string& text) {
    const std::size_t n = std::min<std::size_t>(text.size(), picture_result_max);
    std::memcpy(destination, text.data(), n);
    destination[n] = '\0';
    return destination;
}

// The decimal separator: its first character is what the templates write,
// the whole setting is what they look for.
const char* separator_pattern() { return setting_value(SET_TIZEDESJEL); }
char separator_char() { return separator_pattern()[0]; }

int find_separator(const std::string& text) {
    const char* pattern = separator_pattern();
    if (*pattern == '\0') return -1;
    const std::size_t at = text.find(pattern);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// "@D": the YYYYMMDD digits (or a leading part of them) in the layout of
// SET_DATEFORMAT, no longer than the digits and the separators between them.
std::string date_layout(const char* source) {
    const int n = static_cast<int>(std::strlen(source));
    std::string out;
    if (n == 0) return out;
    const std::size_t limit = static_cast<std::size_t>(n < 5 ? n : n <= 6 ? n + 1 : n + 2);
    // Each letter takes the next digit of its part: YYYY at 0, MM at 4, DD at 6.
    int taken[3] = {0, 0, 0};
    const auto next_digit = [&](int part, int first, int count) {
        const int position = taken[part] < count ? first + taken[part]++ : n;
        return position < n ? source[position] : ' ';  // a digit the source lacks shows as a space
    };
    for (const char* f = setting_value(SET_DATEFORMAT); *f != '\0' && out.size() < limit; ++f) {
        switch (*f) {
            case 'Y': out += next_digit(0, 0, 4); break;
            case 'M': out += next_digit(1, 4, 2); break;
            case 'D': out += next_digit(2, 6, 2); break;
            default: out += *f; break;
        }
    }
    return out;
}

char upper_char(char c) {
    char one[2] = {c, '\0'};
    return hun_upper(one)[0];
}

bool is_letter_or_digit(char c) {
    return is_ascii_letter(c) || is_digit(c) || char_in_set(c, setting_value(SET_HUN_LOWER)) ||
           char_in_set(c, setting_value(SET_HUN_UPPER));
}

// "@S": a field of W characters, through a template when one follows the
// function part.
std::string fixed_width(char* source, const char* picture) {
    const char* space = std::strchr(picture, ' ');
    const std::size_t function_length =
        std::min<std::size_t>(space != nullptr ? static_cast<std::size_t>(space - picture) : std::strlen(picture), 15);
    const std::string function(picture, function_length);
    const std::string templ = space != nullptr ? space + 1 : "";

    // Only the first 132 characters of a field can be shown.
    long long width = 0;
    for (std::size_t i = 2; i < function.size() && is_digit(function[i]); ++i)
        width = std::min<long long>(width * 10 + (function[i] - '0'), picture_result_max + 1);
    if (function.find('!') != std::string::npos) hun_upper(source);

    const std::size_t length = std::strlen(source);
    std::string out;
    auto full = [&] { return out.size() >= static_cast<std::size_t>(picture_result_max); };
    if (templ.empty()) {
        out.assign(source, std::min<std::size_t>(length, static_cast<std::size_t>(width)));
        out.resize(static_cast<std::size_t>(width), ' ');
        return out;
    }
    std::size_t k = 0;
    for (std::size_t m = 0; static_cast<long long>(k) < width && k < length && m < templ.size() && !full(); ++m) {
        const char c = source[k];
        switch (templ[m]) {
            case ',': case '-': case '.': out += templ[m]; continue;  // a literal: the source waits
            case 'L': out += c == 'T' ? 'I' : 'N'; break;
            case 'N': out += is_letter_or_digit(c) ? c : '.'; break;
            case 'A': out += is_digit(c) ? '.' : c; break;
            case '!': out += upper_char(c); break;
            case '#': out += is_digit(c) || c == '-' || c == ' ' ? c : '.'; break;
            case '9': out += is_digit(c) || c == '-' ? c : ' '; break;
            default: out += c; break;  // "X" and any other character
        }
        ++k;
    }
    // The rest of the field counts on from the template's length.
    for (long long count = static_cast<long long>(templ.size()); count < width && !full(); ++count)
        out += k < length ? source[k++] : ' ';
    return out;
}

// Positions of a numeric template that take a digit.
bool is_digit_position(char c) { return is_digit(c); }

// The minus sign goes directly left of the first digit (i is the position
// left of it); a thousands separator there is taken by the sign or blanked.
void place_sign(std::string& b, int i, bool negative) {
    const int p = static_cast<int>(b.size());
    if (i + 2 < p && b[i + 1] == ' ' && b[i + 2] == ',')
        b[i + 2] = negative ? '-' : ' ';
    else if (negative && i + 1 < p)
        b[i + 1] = '-';
    for (int j = 0; j <= i; ++j) b[j] = ' ';
}

// The source rendered with as many decimals as the picture has places after
// its separator. The source is read with the setting's separator as its
// decimal point, and the text is written with it.
std::string rerendered(const std::string& source, int e, int decimals) {
    const std::size_t at = static_cast<std::size_t>(e);
    const std::string point_form = source.substr(0, at) + "." + source.substr(at + std::strlen(separator_pattern()));
    std::string text = format_fixed(parse_decimal(point_form.c_str()), 14, decimals);
    trim_spaces(text.data());
    text.resize(std::strlen(text.c_str()));
    std::replace(text.begin(), text.end(), '.', separator_char());
    return text;
}

// "@N ": digits fill the template from the right; the picture's own
// characters stand between them. Positions count in the whole picture, and
// the first three ("@N ") are not part of the result.
std::string numeric_template(const char* source_text, const char* picture_text) {
    const std::string picture = picture_text;
    std::string source = source_text;  // the re-rendering works on this copy
    const int P = static_cast<int>(picture.size());
    std::string b(static_cast<std::size_t>(P), ' ');
    const auto is_negative = [&] { return !source.empty() && source[0] == '-'; };
    bool negative = is_negative();
    int e = find_separator(source);
    const int f = find_separator(picture);
    int i, k;
    if (f < 0) {
        // No decimals: the integer digits from the right, the fraction cut off.
        k = e >= 0 ? e : static_cast<int>(source.size());
        i = P;
        for (;;) {
            --i;
            --k;
            if (k < 0 || i < 0) break;
            while (i >= 0 && !is_digit_position(picture[i])) {
                b[i] = picture[i];
                --i;
            }
            if (i >= 0 && is_digit(source[k])) b[i] = source[k];
        }
        place_sign(b, std::max(i, 0), negative);
        return b.substr(3);
    }
    b[f] = separator_char();
    if (e < 0) {
        for (int p = f + 1; p < P; ++p) b[p] = '0';
        k = static_cast<int>(source.size());
    } else {
        source = rerendered(source, e, P - f - 1);
        negative = is_negative();  // a value too wide to render comes back as an unsigned zero
        e = static_cast<int>(source.find(separator_char()));
        const std::size_t after = e >= 0 ? static_cast<std::size_t>(e) + 1 : source.size();
        for (int p = f + 1, q = 0; p < P; ++p, ++q)
            b[p] = after + q < source.size() ? source[after + q] : '0';
        // Rendered without a point (no places after the separator), every
        // character is an integer digit.
        k = e >= 0 ? e : static_cast<int>(source.size());
    }
    // The integer digits leftwards from the separator; past the first
    // character that is not a digit, the rest of the template is blank.
    i = f;
    bool blank = false;
    for (;;) {
        --k;
        if (k < 0 || i < 0) break;
        while (i >= 0 && !is_digit_position(picture[i])) {
            b[i] = blank ? ' ' : picture[i];
            --i;
        }
        if (i < 0 || !is_digit(source[k]))
            blank = true;
        else
            b[i] = blank ? ' ' : source[k];
        --i;
    }
    // A walk down to the first position leaves no room for a sign.
    if (i >= 0) place_sign(b, i, negative);
    return b.size() > 3 ? b.substr(3) : std::string();
}

std::string display(char* source, const char* picture) {
    if (starts_with(picture, "@D")) return date_layout(source);
    if (starts_with(picture, "@N ")) return numeric_template(source, picture);
    if (starts_with(picture, "@L")) return source[0] == 'T' ? "I" : "N";
    if (starts_with(picture, "@S")) return fixed_width(source, picture);
    return source;
}

// Reading back; false for a picture that has nothing to take off.
bool reading(const char* source, const char* picture, std::string& out) {
    if (starts_with(picture, "@N")) {
        const char d = separator_char();
        for (const char* p = source; *p != '\0'; ++p)
            if ((*p == '-' && out.empty()) || is_digit(*p) || *p == d) out += *p;
    } else if (starts_with(picture, "@D")) {
        for (const char* p = source; *p != '\0' && out.size() < 8; ++p)
            if (is_digit(*p)) out += *p;
    } else if (starts_with(picture, "@R")) {
        for (const char* p = source; *p != '\0'; ++p)
            if (is_digit(*p) || (*p >= 'A' && *p <= 'Z')) out += *p;
    } else if (starts_with(picture, "@S")) {
        out = source;
    } else {
        return false;
    }
    return true;
}

}  // namespace

char* apply_picture(char* destination, char* source, const char* picture, int direction) {
    char empty[1] = {'\0'};
    if (source == nullptr) source = empty;
    if (picture == nullptr) picture = "";
    if (direction == 0) return put_result(destination, display(source, picture));
    std::string out;
    if (reading(source, picture, out)) put_result(destination, out);
    return destination;
}

char* number_picture(char* destination, const Number& number, const char* picture) {
    if (picture == nullptr) picture = "";
    // The template's 9s before and after its decimal separator.
    const char d = separator_char();
    const char* point = std::strchr(picture, d);
    const auto nines = [](const char* from, const char* to) {
        return static_cast<int>(std::count(from, to, '9'));
    };
    const char* end = picture + std::strlen(picture);
    const int before = nines(picture, point != nullptr ? point : end);
    const int after = point != nullptr ? nines(point + 1, end) : 0;
    const int width = after >= 1 ? before + after + 1 : before;
    std::string text = format_fixed(number.value(), width, after);
    trim_spaces(text.data());
    text.resize(std::strlen(text.c_str()));
    std::replace(text.begin(), text.end(), '.', d);
    return apply_picture(destination, text.data(), picture, 0);
}

}  // namespace velkor
