// Amounts in the text forms business documents print them in: Hungarian
// words in the hyphenated cheque style, the nearest multiple of five,
// fixed-width texts of integers and Numbers, decimal point and comma swaps,
// and tests for numeric text.
#pragma once
#include <cstddef>

namespace velkor {

class Number;

// The integer amount in upper-case Hungarian words, each group followed by
// "-" (1234: "EGYEZER-KETTŐSZÁZHARMINCNÉGY-"; 0: ""), with "MÍNUSZ-" before
// a negative one. The text is changed in place: a negative amount loses its
// minus signs, and the text is trimmed. Up to 12 digits count (the first 12
// of a longer text); characters that are not digits give no words. The
// result lives in this function's 132-byte buffer until its next call.
const char* amount_in_words(char* text);

// The multiple of 5 nearest x (halves away from zero), within the 32-bit
// range; NaN gives 0.
int nearest_five(long double x);

void swap_numbers(Number& a, Number& b);

// The value right-aligned in `width` characters (a negative width counts as
// 0), with `decimals` zero decimals when above 0. With decimals -1 (or below)
// or above 0, a text wider than the field becomes "0." and that many zeros;
// with 0 it stays whole. The result lives in this function's 32-byte buffer
// until its next call; a longer text is cut to 31 characters.
const char* format_long(long value, int width, int decimals);

// format_fixed of the Number's value (its buffer and lifetime).
const char* format_number(const Number& number, int width, int decimals);
// The same text with its first "." turned into ",", copied into `out`, which
// must hold it; the sized form cuts it to out_size - 1 characters.
char* format_number_comma(char* out, const Number& number, int width, int decimals);
char* format_number_comma(char* out, std::size_t out_size, const Number& number, int width, int decimals);

// Cuts the text after its last character that is not "0"; a text of zeros
// only stays as it is. 12.500 gives 12.5, 120.000 gives "120." and 100 "1".
char* strip_trailing_zeros(char* text);
char* comma_to_point(char* text);
char* point_to_comma(char* text);

// 1 when every character is a digit, "-" or the first character of
// SET_TIZEDESJEL (the empty text included), else 0.
int is_numeric_text(const char* text);
int is_numeric_char(char c);
int is_digit(char c);
int is_zero_value(long double x);
// 1 when parse_decimal reads 0, which includes texts that are not numbers.
int is_zero_text(const char* text);

}  // namespace velkor
