/*
 * Turns command-line texts into field definitions and checked field values, refusing what a table
 * could not hold as given. For a new table, parse_fields puts each specification through
 * parse_field and watches for repeated names. For records, parse_assignment only splits the text;
 * resolve must follow, as it finds the field through find_field and tests the value by that
 * field's type. Failures return false with a message in `error`, where texts held in Windows-1250
 * are turned into UTF-8. Nothing here writes to a table.
 */
#include "tools/dbf_tool/values.h"

#include <cctype>
#include <cstring>
#include <set>

#include "platform/codepage.h"
#include "values/date.h"
#include "values/number_text.h"

namespace velkor::dbf_tool {

using namespace dbase_format;

namespace {

// Whole digits only, and not too many of them for an int.
bool read_count(const std::string& text, int& value) {
    // With at most five digits the largest value is 99999, so stoi cannot overflow; a sign or a
    // space is refused.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoi(text);
    return true;
}

std::vector<std::string> split(const std::string& text, char separator) {
    // Begins with one empty part, so the result is never empty: "" gives one part, and "A:C:"
    // gives three, the last of them empty.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

std::string upper(std::string text) {
    platform::ansi_upper(text.data());
    return text;
}

std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A decimal number and nothing else: optional spaces around it, a sign,
// digits with an optional point, an optional exponent.
bool is_number(const std::string& text) {
    std::size_t i = text.find_first_not_of(' ');
    // For an empty text or spaces alone, npos + 1 wraps to 0; the next line returns before that
    // value is used.
    const std::size_t end = text.find_last_not_of(' ') + 1;
    if (i == std::string::npos) return false;
    if (text[i] == '+' || text[i] == '-') ++i;
    std::size_t digits = 0;
    for (; i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
    if (i < end && text[i] == '.')
        for (++i; i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
    // Digits before and after the point count together, so "5." and ".5" pass while "-" and "." do
    // not.
    if (digits == 0) return false;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent = 0;
        for (; i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++exponent;
        if (exponent == 0) return false;
    }
    // Anything left over fails the text: in "12,5" the scan stops at the comma, index 2, short of
    // the end at 4.
    return i == end;
}

// A date as eight digits of a real day, with only separators between.
bool is_date(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (!std::strchr(".-/ ", c))
            return false;
    }
    return digits.size() == 8 && Date(digits.c_str()).is_set();
}

bool is_logical(const std::string& text) {
    static const std::set<std::string> known = {"t", "f", "y", "n", "true", "false", "yes", "no"};
    return known.count(lower_ascii(text)) != 0;
}

// The engine stores the text in the table's code page; a character that
// page lacks would come back as another one.
bool survives_code_page(const std::string& text, bool oem) {
    if (!oem) return true;
    std::string stored = text;
    platform::ansi_to_oem(stored.data(), stored.data());
    platform::oem_to_ansi(stored.data(), stored.data());
    return stored == text;
}

std::string shown(const std::string& ansi) { return platform::ansi_to_utf8(ansi); }

}  // namespace

// `error` gets its prefix at the start, each failing check appends its reason, and success clears
// it. `field` is written only after every check has passed, so a refused specification leaves it
// as it was.
bool parse_field(const std::string& spec, field_def& field, std::string& error) {
    const std::vector<std::string> parts = split(spec, ':');
    error = "field " + shown(spec) + ": ";
    if (parts.size() < 2 || parts.size() > 4) {
        error += "write it NAME:TYPE[:WIDTH[:DECIMALS]]";
        return false;
    }
    const std::string name = upper(parts[0]);
    if (name.empty() || name.size() > static_cast<std::size_t>(name_length)) {
        error += "a name has 1 to 10 characters";
        return false;
    }
    // fields_named splits sort and seek keys at '+', so a name holding one could not be given
    // there.
    if (name.find_first_of(" +") != std::string::npos) {
        error += "no spaces or + in a name";
        return false;
    }
    const std::string type = upper(parts[1]);
    if (type.size() != 1 || !std::strchr("CNDLM", type[0])) {
        error += "the type is one of C, N, D, L, M";
        return false;
    }
    const char t = type[0];
    // Zero marks the types that need a width from the user, C and N. For the others the fixed
    // width is also the default: "PAID:L" gets width 1, and "PAID:L:2" is refused further down.
    const int fixed_width = t == 'D' ? date_width : t == 'L' ? 1 : t == 'M' ? memo_field_width : 0;
    int width = fixed_width;
    int decimals = 0;
    if (parts.size() >= 3 && !read_count(parts[2], width)) {
        error += "the width is a number";
        return false;
    }
    if (parts.size() == 4 && !read_count(parts[3], decimals)) {
        error += "the decimals are a number";
        return false;
    }
    if (fixed_width != 0 && width != fixed_width) {
        error += std::string("a ") + t + " field is " + std::to_string(fixed_width) + " wide";
        return false;
    }
    const int limit = t == 'N' ? numeric_width_limit : width_limit;
    // Tested before the range, where the width still being 0 would bring up the less helpful
    // message about limits.
    if (parts.size() < 3 && fixed_width == 0) {
        error += std::string("a ") + t + " field needs a width";
        return false;
    }
    if (width < 1 || width > limit) {
        error += "the width is 1 to " + std::to_string(limit);
        return false;
    }
    if (parts.size() == 4 && t != 'N') {
        error += "only N fields have decimals";
        return false;
    }
    // At width 5, 3 decimals pass (3 + 2 = 5) and 4 are refused. Without decimals no point is
    // needed, so a width of 1 is allowed.
    if (decimals > 0 && decimals + 2 > width) {
        error += "the decimals need the point and a digit before it within the width";
        return false;
    }
    // Clearing the whole definition first leaves zeros behind the copied name, which parse_fields
    // reads as a zero-terminated string.
    field = field_def{};
    std::memcpy(field.name, name.data(), name.size());
    field.type = t;
    field.width = static_cast<std::uint16_t>(width);
    field.decimals = static_cast<std::uint8_t>(decimals);
    field.heading = "";
    error.clear();
    return true;
}

bool parse_fields(const std::vector<std::string>& specs, std::vector<field_def>& fields, std::string& error) {
    if (specs.size() > static_cast<std::size_t>(field_limit)) {
        error = "a table has at most 127 fields";
        return false;
    }
    std::set<std::string> names;
    for (const std::string& spec : specs) {
        field_def field;
        if (!parse_field(spec, field, error)) return false;
        // parse_field has already upper-cased the name, so "city" and "City" count as the same
        // one.
        if (!names.insert(field.name).second) {
            error = "the field name " + shown(field.name) + " stands twice";
            return false;
        }
        fields.push_back(field);
    }
    return true;
}

bool parse_assignment(const std::string& text, assignment& out, std::string& error) {
    // Only the first '=' divides: "NOTE=a=b" gives the name "NOTE" and the value "a=b".
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        error = "write a value NAME=VALUE, not " + shown(text);
        return false;
    }
    out.name = text.substr(0, equals);
    out.value = text.substr(equals + 1);
    return true;
}

namespace {

// The engine matches names without regard to ASCII case; here Hungarian
// letters match in either case too (create writes names upper-cased).

}  // namespace

int find_field(dbf& table, const std::string& name) {
    // The engine's own lookup has precedence; the slower pass upper-cases both sides, accented
    // letters included, and takes the first field that matches.
    const int exact = table.field_index(name.c_str());
    if (exact >= 0) return exact;
    const std::string wanted = upper(name);
    for (int i = 0; i < table.field_count(); ++i)
        if (upper(table.field_info(i)->name) == wanted) return i;
    return -1;
}

bool resolve(dbf& table, std::vector<assignment>& assignments, std::string& error) {
    for (assignment& a : assignments) {
        a.field = find_field(table, a.name);
        if (a.field < 0) {
            error = "the table has no field " + shown(a.name);
            return false;
        }
        const field_def info = *table.field_info(a.field);
        const std::string what = shown(a.value) + " for " + shown(info.name);
        // True for an empty value too. Only N fields use it: spaces alone are accepted there,
        // while D and L fields accept no blank but the empty value.
        const bool blank = a.value.find_first_not_of(' ') == std::string::npos;
        std::string problem;
        switch (info.type) {
        case 'N':
            if (blank) break;
            if (!is_number(a.value))
                problem = "is not a number (a decimal point, please)";
            else if (!number_fits(parse_decimal(a.value.c_str()), info.width, info.decimals))
                problem = "does not fit in " + std::to_string(info.width) + " places with " +
                          std::to_string(info.decimals) + " decimals";
            break;
        case 'D':
            if (!a.value.empty() && !is_date(a.value)) problem = "is not a date (YYYYMMDD or YYYY-MM-DD)";
            break;
        case 'L':
            if (!a.value.empty() && !is_logical(a.value)) problem = "is not T, F, Y, N, true, false, yes or no";
            break;
        case 'M':
            break;
        default:
            if (a.value.size() > info.width) problem = "is longer than " + std::to_string(info.width) + " characters";
            break;
        }
        // Applies to every type, and for memo fields it is the only check; an earlier problem
        // keeps its own message.
        if (problem.empty() && !survives_code_page(a.value, table.oem != 0))
            problem = "has a character that code page 852 lacks (--ansi keeps ANSI tables)";
        if (!problem.empty()) {
            error = what + " " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace velkor::dbf_tool
