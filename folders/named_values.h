// The process-wide registry of named values: modules publish a folder path,
// a memory block or a GDI object handle under a short name and find it again
// elsewhere (the table engine looks up table folders by alias there, and the
// temporary file namer reads "TMP_DIR"). Also the existence test for paths,
// the choice of a free temporary file name and the normalisation of date
// texts.
//
// Names are kept to their first 10 characters. Setting and looking up
// compare those 10 (so two names that agree in them reach one record);
// removal compares the whole name. Single-threaded: nothing is locked.
#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>

namespace velkor {

inline constexpr int named_value_name_length = 10;

// Stores the value under the name and returns the value it had, or 0 for a
// new name. An empty name empties the registry (returning 1, which means
// nothing else); the values of the removed records are left alone. A null
// name changes nothing and returns 0.
std::intptr_t set_named_value(const char* name, std::intptr_t value);
// Texts, memory blocks and handles are stored as their address.
inline std::intptr_t set_named_value(const char* name, const void* value) {
    return set_named_value(name, reinterpret_cast<std::intptr_t>(value));
}
template <std::integral T>
    requires(!std::same_as<T, std::intptr_t>)
std::intptr_t set_named_value(const char* name, T value) {
    return set_named_value(name, static_cast<std::intptr_t>(value));
}

// The value stored under the name, taken as a text; "" (a text of the
// module) when the name is not registered.
const char* named_value(const char* name);

// Takes the record of exactly this name out of the registry, by kind:
//   'C'  the value is a memory block from malloc: it is freed (unless null);
//   'P'  the value is left alone;
//   'O'  the value is a GDI object handle: it is deleted (unless null).
// Any other kind changes nothing. An empty name empties the registry and
// releases no value.
void remove_named_value(const char* name, char kind);

// The number of entries that the path or wildcard pattern finds, "." and
// ".." not counted; 0 when nothing exists under that name.
int path_exists(const char* path);

// Room that temp_file_name needs at most: a Windows path.
inline constexpr std::size_t temp_file_name_size = 260;
// The first of TEMP0.TMP, TEMP1.TMP, ... in the folder registered as
// "TMP_DIR" (which ends with a backslash; the current folder when none is
// registered) that does not exist. When the name would not fit in capacity
// bytes, the output is "".
char* temp_file_name(char* output, std::size_t capacity = temp_file_name_size);

// The date text (digits of year, month and day in any layout) in the display
// form of the current date format, in a 32-byte buffer of this function that
// the next call overwrites.
const char* reformat_date(const char* text);

}  // namespace velkor
