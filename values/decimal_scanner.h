// The reading half of the conversions: the grammar of parse_decimal, from
// a text to the decimal number it begins with.
#pragma once
#include "values/binary_float.h"

namespace velkor::detail::number_text {

inline bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit_char(char c) { return c >= '0' && c <= '9'; }

// The grammar of parse_decimal. Digits past max_significant only tell
// whether the number goes on beyond them.
decimal_number scan_decimal(const char* text);

}  // namespace velkor::detail::number_text
