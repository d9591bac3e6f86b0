// UTF-8 to the program's single-byte text, Windows-1250: every character
// that the code page has becomes its byte, and one that it lacks becomes
// '?', so that no character of the document disappears without a mark.
#pragma once
#include <cstddef>

namespace velkor {

// The Windows-1250 byte of a code point, or 256 when the code page has no
// such character.
unsigned code_point_to_byte(unsigned code_point);

// The byte that a decoded character becomes: its Windows-1250 byte, '?'
// for one the code page lacks (a surrogate and a value past U+10FFFF too),
// or -1 for the byte-order mark U+FEFF, which is dropped wherever it stands.
// The UTF-16 decoder maps its characters the same way.
int single_byte_of(unsigned code_point);

// Decodes length bytes of source (need not be terminated; a NUL byte
// decodes like any ASCII byte) into destination, which must hold length + 1
// bytes and may be source itself (no byte is written ahead of the bytes
// read). A stray continuation byte or an invalid lead is skipped; a
// sequence with a bad continuation byte is dropped with every byte it
// covers; a sequence cut off by the end stops the decoding. An overlong
// form (C0 80, C1 81) becomes '?'. Always terminates; returns the number of
// bytes written before the NUL.
std::size_t utf8_to_single_byte(char* destination, const char* source, std::size_t length);
// The same without the terminating NUL, so that the pieces of one text can
// be decoded each in its own place.
std::size_t utf8_decode_span(char* destination, const char* source, std::size_t length);

// Whether the bytes are well-formed UTF-8: no stray continuation byte, no
// sequence cut off by the end, no overlong form, no surrogate and nothing
// above U+10FFFF.
bool is_utf8(const char* text, std::size_t length);

}  // namespace velkor
