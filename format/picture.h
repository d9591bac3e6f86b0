// Pictures: short texts that say how a value looks on screen and paper.
//
//   "@N 999,999.99"  numbers: digit positions and literals, from the right
//   "@D"             dates: the YYYYMMDD digits laid out by SET_DATEFORMAT
//   "@L"             logical values: "I" for T, otherwise "N"
//   "@S8! XXXX"      fixed-width texts: width, "!" for upper case, template
//   "@R"             reading back: digits and capital letters only
//
// The display direction (0) turns a stored value into its display form; any
// other direction turns a display form back into the bare value.
#pragma once

namespace velkor {

class Number;

// Longest result of a picture; the destination must hold one more byte.
inline constexpr int picture_result_max = 132;

// Writes the result into `destination` (picture_result_max + 1 bytes) and
// returns it; a longer result is cut. Display with "@S" and "!" upper-cases
// the source in place, so the source must be writable. A picture that the
// reading direction does not know leaves the destination as it was.
char* apply_picture(char* destination, char* source, const char* picture, int direction);

// The number formatted with a numeric picture ("@N " and a template): the
// template's 9s before and after its decimal separator give the width and
// decimals of the text handed to the template. Any other picture gives the
// plain text.
char* number_picture(char* destination, const Number& number, const char* picture);

}  // namespace velkor
