/*
 * Keeps one table of fixed-size key and value fields for the whole process, created with its
 * defaults on first use. The two public lookups, by number and by key, both end in a helper that
 * copies out the old value and then optionally stores a new one. Each lookup owns a result buffer,
 * while the plain readers look straight into the table and leave those buffers alone. Resetting
 * rewrites the entries in place, so pointers into the table stay valid but show the new contents.
 */
#include "text/settings.h"

#include <cstdlib>
#include <cstring>

#include "platform/w1250.h"

namespace velkor {
namespace {

struct entry {
    char key[setting_field_size];
    char value[setting_field_size];
};

struct default_entry {
    const char* key;
    const char* value;
};

// The order must match setting_index, because an entry's number is its position here:
// SET_HUN_LOWER is 6 and must be the seventh row. A missing row would leave null pointers, which
// copy_field cannot read. The two Hungarian letter sets pair up by position, so they must be
// edited together.
constexpr default_entry defaults[setting_count] = {
    {"SET_DECIMAL", "4"},
    {"SET_DATEFORMAT", "YYYY.MM.DD"},
    {"SET_USER", ""},
    {"SET_NUMLEN", "19"},
    {"SET_SOFTSEEK", "0"},
    {"SET_DELETED", "0"},
    {"SET_HUN_LOWER", "öüóőúéáűí"_w1250},
    {"SET_HUN_UPPER", "ÖÜÓŐÚÉÁŰÍ"_w1250},
    {"SET_HUN_CMP", "1"},
    {"SET_CEGNEV", ""},
    {"SET_VAROS", ""},
    {"SET_UTCA", ""},
    {"SET_IRSZ", ""},
    {"SET_TELEFON", ""},
    {"SET_TELEFAX", ""},
    {"SET_ADOSZAM", ""},
    {"SET_BANKSZAM", ""},
    {"SET_PRINTER_TO", "LPT1"},
    {"SET_TOOLBARX", "42"},
    {"SET_TOOLBARY", "42"},
    {"SET_TIZEDESJEL", "."},
    {"SET_EZRESSEP", ","},
    {"SET_OEMTOANSI", "1"},
    {"SET_852TO437", "1"},
    {"SET_FIELDSEP", "`"},
    {"SET_CHAR_DELIMITER", "'"},
    {"SET_DATE", ""},
    {"SET_EV", ""},
    {"SET_TBTOR", ""},
    {"SET_ADOJEL", ""},
    {"SET_KSH", ""},
    {"SET_LAND_WIDTH_ZOOM", "0.8"},
    {"SET_LAND_HEIGHT_ZOOM", "1.4"},
    {"SET_LAND_WIDTH_UNZOOM", "1.8"},
    {"SET_LAND_HEIGHT_UNZOOM", "1.0"},
    {"SET_PORT_WIDTH_ZOOM", "1.4"},
    {"SET_PORT_HEIGHT_ZOOM", "1.4"},
    {"SET_PORT_WIDTH_UNZOOM", "1.4"},
    {"SET_PORT_HEIGHT_UNZOOM", "1.65"},
    {"SET_GET_WRITE", "1"},
    {"SET_GET_BACK", "16777215"},
    {"SET_GET_CURRENT_WRITE", "255"},
    {"SET_GET_CURRENT_BACK", "65535"},
    {"SET_GET_BKMODE", "TRANSPARENT"},
    {"SET_GET_COLOR", "TRUE"},
    {"SET_GET_FONT", "Courier New"},
    {"SET_GET_SAY_FONT", "Courier New"},
    {"SET_GET_FONT_TYPE", "BOLD"},
    {"SET_SEARCH_MODE", "FIRST"},
    {"SET_GET_ST_FONT", "Courier New"},
    {"SET_GET_ST_TYPE", "800"},
    {"SET_GET_ST_COLOR", "255"},
    {"SET_TXT_KONVERT", "1"},
    {"SET_EXIT_KEY", "1"},
    {"SET_FILTER", "0"},
    {"SET_EUTAX", ""},
    {"SET_CEGJ", ""},
    {"SET_KERUL", ""},
    {"SET_KOZTN", ""},
    {"SET_KOZTJ", ""},
    {"SET_HAZSZ", ""},
    {"SET_EPULET", ""},
    {"SET_LEPCSO", ""},
    {"SET_SZINT", ""},
    {"SET_AJTO", ""},
};

// Copies at most 127 characters and always terminates: a longer value is
// cut to the field, as every fixed text field of the library is.
void copy_field(char (&field)[setting_field_size], const char* text) {
    std::size_t n = std::strlen(text);
    // Leaves the last byte for the terminator: a 200-character text keeps its first 127, and the
    // NUL goes to index 127.
    if (n > setting_field_size - 1) n = setting_field_size - 1;
    std::memcpy(field, text, n);
    field[n] = '\0';
}

struct table {
    entry entries[setting_count];
    char index_result[setting_field_size] = "";
    char name_result[setting_field_size] = "";

    table() { reset(); }
    // Restores keys and values but not the two result buffers, so a value a caller got earlier
    // from a lookup survives.
    void reset() {
        for (int i = 0; i < setting_count; ++i) {
            copy_field(entries[i].key, defaults[i].key);
            copy_field(entries[i].value, defaults[i].value);
        }
    }
};

table& settings() {
    // A local static is built at the first call, so the table is ready even for code that runs
    // during static initialisation.
    static table t;
    return t;
}

const char* read_then_replace(entry& e, char (&result)[setting_field_size], const char* new_value) {
    // The old value must be saved before the entry is overwritten. new_value is read only
    // afterwards, so it must not point into this same result buffer.
    copy_field(result, e.value);
    // Since an empty value only reads, an entry once filled can become empty again only through
    // reset_settings, and only if its default is empty.
    if (new_value != nullptr && *new_value != '\0') copy_field(e.value, new_value);
    return result;
}

}  // namespace

const char* setting_by_index(int number, const char* new_value) {
    table& t = settings();
    if (number < 0 || number >= setting_count) {
        // Clearing the buffer also changes what a caller still holding the previous result sees.
        t.index_result[0] = '\0';
        return t.index_result;
    }
    return read_then_replace(t.entries[number], t.index_result, new_value);
}

const char* setting_by_name(const char* key, const char* new_value) {
    table& t = settings();
    if (key != nullptr) {
        // A linear scan over the entries; the keys never change after construction, so the first
        // match is the only one.
        for (entry& e : t.entries)
            if (std::strcmp(e.key, key) == 0) return read_then_replace(e, t.name_result, new_value);
    }
    t.name_result[0] = '\0';
    return t.name_result;
}

const char* setting_value(int number) {
    if (number < 0 || number >= setting_count) return "";
    // Points into the table itself, not to a copy, so a caller that needs a stable value must copy
    // it, as hun_case.cpp does.
    return settings().entries[number].value;
}

// Text without leading digits gives 0 and decimals are cut: "TRUE" and "0.8" both read as 0.
int setting_int(int number) { return std::atoi(setting_value(number)); }

void reset_settings() { settings().reset(); }

}  // namespace velkor
