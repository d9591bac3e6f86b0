// The process-wide settings table: 65 named text values with compiled-in
// defaults. Modules read a setting each time they need it, so a change
// applies from the next call. Nothing is loaded from or saved to a file.
#pragma once

namespace velkor {

// Entry numbers of the table, in table order.
enum setting_index : int {
    SET_DECIMAL, SET_DATEFORMAT, SET_USER, SET_NUMLEN, SET_SOFTSEEK, SET_DELETED,
    SET_HUN_LOWER, SET_HUN_UPPER, SET_HUN_CMP, SET_CEGNEV, SET_VAROS, SET_UTCA,
    SET_IRSZ, SET_TELEFON, SET_TELEFAX, SET_ADOSZAM, SET_BANKSZAM, SET_PRINTER_TO,
    SET_TOOLBARX, SET_TOOLBARY, SET_TIZEDESJEL, SET_EZRESSEP, SET_OEMTOANSI,
    SET_852TO437, SET_FIELDSEP, SET_CHAR_DELIMITER, SET_DATE, SET_EV, SET_TBTOR,
    SET_ADOJEL, SET_KSH, SET_LAND_WIDTH_ZOOM, SET_LAND_HEIGHT_ZOOM,
    SET_LAND_WIDTH_UNZOOM, SET_LAND_HEIGHT_UNZOOM, SET_PORT_WIDTH_ZOOM,
    SET_PORT_HEIGHT_ZOOM, SET_PORT_WIDTH_UNZOOM, SET_PORT_HEIGHT_UNZOOM,
    SET_GET_WRITE, SET_GET_BACK, SET_GET_CURRENT_WRITE, SET_GET_CURRENT_BACK,
    SET_GET_BKMODE, SET_GET_COLOR, SET_GET_FONT, SET_GET_SAY_FONT,
    SET_GET_FONT_TYPE, SET_SEARCH_MODE, SET_GET_ST_FONT, SET_GET_ST_TYPE,
    SET_GET_ST_COLOR, SET_TXT_KONVERT, SET_EXIT_KEY, SET_FILTER, SET_EUTAX,
    SET_CEGJ, SET_KERUL, SET_KOZTN, SET_KOZTJ, SET_HAZSZ, SET_EPULET, SET_LEPCSO,
    SET_SZINT, SET_AJTO,
};

inline constexpr int setting_count = 65;
inline constexpr int setting_field_size = 128;  // key and value, NUL included

// Returns the entry's value before the call, in a 128-byte buffer of this
// operation that the next call overwrites. A non-empty new value then
// replaces the entry's value (cut to 127 characters); an empty or null one
// only reads. A number outside 0..64 gives "" and changes nothing.
const char* setting_by_index(int number, const char* new_value = "");

// The same by exact (case-sensitive) key; an unknown key gives "" and
// changes nothing. It has a result buffer of its own.
const char* setting_by_name(const char* key, const char* new_value = "");

// For the library's own readers, without touching the two result buffers
// that callers may still hold: the entry's current value (valid until the
// entry changes; "" outside 0..64) and that value read as a leading integer
// (as atoi reads it).
const char* setting_value(int number);
int setting_int(int number);

// Puts every entry back to its compiled-in default (tests and applications
// that start over).
void reset_settings();

}  // namespace velkor
