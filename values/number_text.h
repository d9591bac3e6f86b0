// Decimal quantities between their in-memory form, an 80-bit extended float,
// and text. The conversions are exact and our own (no printf, no strtold), so
// both builds give the same text for the same value and the same value for
// the same text: rendering rounds the exact binary value to nearest with ties
// to even, and reading gives the extended value nearest to the decimal text.
#pragma once
#include <cstddef>

namespace velkor {

// Size of the result buffer of format_fixed: the integer part of any extended
// value (at most 4933 digits and a sign) fits with room to spare. A longer
// text (a field or a decimal count in the thousands) is cut to it.
inline constexpr int format_fixed_size = 5120;

// The value in fixed-point, right-aligned with leading spaces in at least
// `width` characters, with `decimals` decimals (-1 or 0: no point). When
// decimals > 0 and the text is wider than `width`, it becomes "0." and
// `decimals` zeros: a value that does not fit its field reads as zero. A
// negative width counts as 0 and decimals below -1 as -1. Infinities and NaN
// read "inf", "-inf" and "nan". The text lives in this function's buffer
// until its next call.
const char* format_fixed(long double value, int width, int decimals);

// The value rendered with the width SET_NUMLEN and the decimals SET_DECIMAL
// (each read as a leading integer; a negative one counts as 0), with no zero
// replacement, into `out`. `out` must hold format_fixed_size bytes, or
// out_size bytes in the sized form, which cuts the text to fit. Returns the
// number of characters written.
int format_by_settings(long double value, char* out);
int format_by_settings(long double value, char* out, std::size_t out_size);

// SET_DECIMAL as a count of decimals: its leading integer, 0 when negative.
int decimals_setting();

// printf's "%<width>.<decimals>Lf", exactly: right-aligned, at least `width`
// characters, no point for decimals <= 0, nothing replaced. The text is cut
// to out_size - 1 characters; returns the number written.
int print_fixed(char* out, std::size_t out_size, long double value, int width, int decimals);

// The longest leading decimal number of the text: optional white space, an
// optional sign, digits with an optional "." and an optional exponent ("e"
// or "E", an optional sign, digits). No such prefix gives 0. The result is
// the extended value nearest to the decimal number (ties to even); beyond
// the range it is an infinity, below it zero.
long double parse_decimal(const char* text);

// The same number read in double precision: the double nearest to it.
double parse_decimal_double(const char* text);

// The value rounded to d decimals, the nearest extended value of the rounded
// decimal. d >= 0: the exact value rounds to nearest, ties to even. d < 0:
// to 10^-d (tens, hundreds, ...), halves away from zero. A zero, an infinity
// or NaN comes back unchanged.
long double round_decimals(long double value, int d);

// a + b rounded once to double precision (the x87 would round twice).
double add_doubles(double a, double b);

}  // namespace velkor
