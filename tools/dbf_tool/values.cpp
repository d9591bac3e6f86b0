/*
 * Turns command-line texts into field definitions and checked assignments, refusing what would not
 * be stored as given. For a new table, parse_fields runs parse_field on each text and then has the
 * engine check the whole list. For an existing one, parse_assignment splits a text into name and
 * value, and resolve then finds the field and tests the value by the field's type. Texts are
 * Windows-1250 throughout, while error messages are UTF-8. The functions return false with a
 * message in error, or true when the input can be used.
 */
#include "tools/dbf_tool/values.h"

#include <algorithm>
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
    // Five digits at most keep the value within 99999, and with signs, spaces and empty text
    // refused as well, std::stoi cannot throw.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoi(text);
    return true;
}

// The result has at least one part, since it starts with an empty one. Empty parts are kept:
// "A:C:" gives "A", "C" and "", so parse_field sees a width that is empty and refuses it.
std::vector<std::string> split(const std::string& text, char separator) {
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

// Changes A to Z only, whatever the locale, which is enough to compare with the plain ASCII words
// of is_logical.
std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A decimal number and nothing else: optional spaces around it, a sign,
// digits with an optional point, an optional exponent.
bool is_number(const std::string& text) {
    // For a text that is empty or all spaces both searches give npos and end wraps to 0. The next
    // line returns before either is used as a position.
    std::size_t i = text.find_first_not_of(' ');
    const std::size_t end = text.find_last_not_of(' ') + 1;
    if (i == std::string::npos) return false;
    if (text[i] == '+' || text[i] == '-') ++i;
    std::size_t digits = 0;
    for (; i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
    if (i < end && text[i] == '.')
        for (++i; i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
    // Digits on either side of the point count together, so "5." and ".5" pass while "-" and "."
    // do not.
    if (digits == 0) return false;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent = 0;
        for (; i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++exponent;
        if (exponent == 0) return false;
    }
    // Anything unread before the trailing spaces makes it no number: "12,5" stops at the comma, at
    // position 2 with end at 4.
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
    // "2024-02-05" leaves eight digits, whereas "2024-2-5" leaves six and is refused. Eight digits
    // that name no real day, such as 20240230, fail in Date.
    return digits.size() == 8 && Date(digits.c_str()).is_set();
}

bool is_logical(const std::string& text) {
    static const std::set<std::string> known = {"t", "f", "y", "n", "true", "false", "yes", "no"};
    return known.count(lower_ascii(text)) != 0;
}

// The engine stores the text in the table's code page; a character that
// page lacks would come back as another one.
bool survives_code_page(const std::string& text, bool oem) {
    // A table that is not in the OEM code page needs no conversion, so nothing can be lost.
    // Otherwise the text makes the round trip in a copy and must come back byte for byte.
    if (!oem) return true;
    std::string stored = text;
    platform::ansi_to_oem(stored.data(), stored.data());
    platform::oem_to_ansi(stored.data(), stored.data());
    return stored == text;
}

// For error messages, which are UTF-8: names and values from the table or the command line pass
// through here first.
std::string shown(const std::string& ansi) { return platform::ansi_to_utf8(ansi); }

// What the engine's check found, as the user reads it.
std::string problem_text(dbf::field_problem problem, const field_def& field) {
    using problem_kind = dbf::field_problem;
    switch (problem) {
    case problem_kind::name: return "a name has 1 to 10 ASCII letters, digits and _, beginning with a letter";
    case problem_kind::type: return "the type is one of C, N, D, L, M";
    case problem_kind::width:
        // A type with a fixed width gets that width named; for the others fixed_width gives 0 and
        // the allowed range is told instead.
        if (const int fixed = dbf::fixed_width(field.type))
            return std::string("a ") + field.type + " field is " + std::to_string(fixed) + " wide";
        return "the width is 1 to " + std::to_string(field.type == 'N' ? numeric_width_limit : width_limit);
    case problem_kind::decimals:
        return field.type == 'N' ? "the decimals need the point and a digit before it within the width"
                                 : "only N fields have decimals";
    case problem_kind::duplicate: return "the field name " + shown(field.name) + " stands twice";
    case problem_kind::count: return "a table has 1 to " + std::to_string(field_limit) + " fields";
    case problem_kind::none: break;
    }
    return "";
}

}  // namespace

// Builds one field from its text and lets the engine's check judge it alone. error holds the
// "field ...: " prefix from the start, each failure adds its reason, and success clears it.
bool parse_field(const std::string& spec, field_def& field, std::string& error) {
    const std::vector<std::string> parts = split(spec, ':');
    error = "field " + shown(spec) + ": ";
    if (parts.size() < 2 || parts.size() > 4) {
        error += "write it NAME:TYPE[:WIDTH[:DECIMALS]]";
        return false;
    }
    // The reset matters for the name: memcpy below copies no terminating zero, so the bytes after
    // a short name must already be zero.
    field = field_def{};
    field.heading = "";
    const std::string name = upper(parts[0]);
    std::memcpy(field.name, name.data(), std::min<std::size_t>(name.size(), name_length));
    // A name that is too long is emptied rather than used in its cut form, which could pass the
    // check as a name nobody typed.
    if (name.size() > static_cast<std::size_t>(name_length)) field.name[0] = '\0';  // no such name
    const std::string type = upper(parts[1]);
    // A type of more than one letter, or an empty one, becomes '\0' and is left for the engine's
    // check to judge.
    field.type = type.size() == 1 ? type[0] : '\0';
    // Starts from the type's fixed width, so that "DAY:D" needs none. A width that is given
    // replaces it, even for such a type, and goes to the check.
    int width = dbf::fixed_width(field.type);
    int decimals = 0;
    if (parts.size() >= 3 && !read_count(parts[2], width)) {
        error += "the width is a number";
        return false;
    }
    if (parts.size() == 4 && !read_count(parts[3], decimals)) {
        error += "the decimals are a number";
        return false;
    }
    // The test for '\0' comes first because strchr also finds the string's terminating zero, and a
    // bad type would then be reported as a missing width.
    if (parts.size() < 3 && width == 0 && field.type != '\0' && std::strchr("CN", field.type)) {
        error += std::string("a ") + field.type + " field needs a width";
        return false;
    }
    // Clamped, not just cast: 70000 would wrap to 4464 in 16 bits and look like an ordinary width,
    // but becomes 65535. Decimals of 256 would likewise wrap to 0.
    field.width = static_cast<std::uint16_t>(std::min(width, 0xFFFF));
    field.decimals = static_cast<std::uint8_t>(std::min(decimals, 0xFF));
    const dbf::field_check check = dbf::check_fields(&field, 1);
    if (check.problem != dbf::field_problem::none) {
        error += problem_text(check.problem, field);
        return false;
    }
    error.clear();
    return true;
}

// Appends to fields as it goes, so after a failure the vector may hold the fields that came before
// the bad one.
bool parse_fields(const std::vector<std::string>& specs, std::vector<field_def>& fields, std::string& error) {
    for (const std::string& spec : specs) {
        field_def field;
        if (!parse_field(spec, field, error)) return false;
        fields.push_back(field);
    }
    // The second check sees the fields together, as it must to find a name that stands twice or a
    // wrong number of fields.
    const dbf::field_check check = dbf::check_fields(fields.data(), static_cast<int>(fields.size()));
    if (check.problem == dbf::field_problem::none) return true;
    // A negative index means that the problem belongs to no single field, and an empty definition
    // is passed in its place.
    error = problem_text(check.problem, check.field >= 0 ? fields[static_cast<std::size_t>(check.field)] : field_def{});
    return false;
}

bool parse_assignment(const std::string& text, assignment& out, std::string& error) {
    // The first '=' separates the two, so "A=B=C" gives the name A and the value "B=C". A text
    // that begins with '=' has no name and is refused.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        error = "write a value NAME=VALUE, not " + shown(text);
        return false;
    }
    out.name = text.substr(0, equals);
    out.value = text.substr(equals + 1);
    return true;
}

// The engine matches names without regard to ASCII case; here Hungarian
// letters match in either case too, as names of other programs may hold
// them.
int find_field(dbf& table, const std::string& name) {
    // The engine's own match goes first and wins. The slower walk, with both names in upper case,
    // is for names that differ in the case of accented letters.
    const int exact = table.field_index(name.c_str());
    if (exact >= 0) return exact;
    const std::string wanted = upper(name);
    for (int i = 0; i < table.field_count(); ++i)
        if (upper(table.field_info(i)->name) == wanted) return i;
    return -1;
}

// Sets the field index of each assignment and checks its value, stopping at the first that fails.
// Assignments before that one then have their index set and later ones do not, so the list is
// ready for use only after true.
bool resolve(dbf& table, std::vector<assignment>& assignments, std::string& error) {
    for (assignment& a : assignments) {
        a.field = find_field(table, a.name);
        if (a.field < 0) {
            error = "the table has no field " + shown(a.name);
            return false;
        }
        const field_def info = *table.field_info(a.field);
        const std::string what = shown(a.value) + " for " + shown(info.name);
        // True for an empty value too. A number field takes such a value without further checks;
        // date and logical fields skip theirs only when the value is wholly empty.
        const bool blank = a.value.find_first_not_of(' ') == std::string::npos;
        std::string problem;
        switch (info.type) {
        case 'N':
        case 'F':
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
        case 'C':
            if (a.value.size() > info.width) problem = "is longer than " + std::to_string(info.width) + " characters";
            break;
        // Reached for any other type, and even an empty value is refused there.
        default:
            problem = "cannot be stored: the field has the type " + shown(std::string(1, info.type)) +
                      ", which the table engine does not write";
            break;
        }
        // Runs for every type, memo texts included, but only when the type's own check found
        // nothing, so the first problem is the one reported.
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
