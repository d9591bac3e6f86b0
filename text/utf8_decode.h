// UTF-8 to the program's single-byte text: Latin-1 plus the Hungarian
// double-acute letters at their Windows-1250 positions and the further
// characters of ISO-8859-15. Characters without a single-byte form are
// dropped.
#pragma once
#include <cstddef>

namespace velkor {

// The byte of a code point, or 256 when it has no single-byte form.
unsigned code_point_to_byte(unsigned code_point);

// Decodes length bytes of source (need not be terminated; NUL decodes like
// any ASCII byte) into destination, which must hold length + 1 bytes and may
// be source itself (no byte is written ahead of the bytes read). Always
// terminates; returns the number of bytes written before the NUL.
std::size_t utf8_to_single_byte(char* destination, const char* source, std::size_t length);
// The same without the terminating NUL, so that the pieces of one text can
// be decoded each in its own place.
std::size_t utf8_decode_span(char* destination, const char* source, std::size_t length);

// Whether the bytes are well-formed UTF-8: no stray continuation byte, no
// sequence cut off by the end, no overlong form, no surrogate and nothing
// above U+10FFFF.
bool is_utf8(const char* text, std::size_t length);

}  // namespace velkor
