// UTF-16 to the program's single-byte text, character by character as the
// UTF-8 decoder maps them (single_byte_of): a character that Windows-1250
// lacks becomes '?', and the byte-order mark is dropped.
#pragma once
#include <cstddef>

namespace velkor {

// Decodes length bytes of source, 16-bit units in little- or big-endian
// order, into destination, which must hold length / 2 + 1 bytes and may be
// source itself. A surrogate pair is one character; a lone surrogate
// becomes '?', and an odd last byte (or a high surrogate cut off by the
// end) is dropped. Always terminates; returns the number of bytes written
// before the NUL.
std::size_t utf16_to_single_byte(char* destination, const char* source, std::size_t length, bool big_endian);

}  // namespace velkor
