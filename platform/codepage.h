// Code pages and ANSI case: the library's text is Windows-1250 (the ANSI code
// page) inside; DOS tables may hold code page 852 (the OEM code page).
//
// On Windows these are the system's own conversions (OemToCharA and its
// relatives) under the Hungarian code pages. On POSIX they are our tables,
// generated from the published mappings; a character without a form in the
// target code page becomes '?'.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace velkor::platform {

// OEM (852) to ANSI (1250), NUL-terminated; source and destination may be
// the same buffer. The destination gets as many bytes as the source.
void oem_to_ansi(const char* source, char* destination);
// ANSI (1250) to OEM (852), the same way.
void ansi_to_oem(const char* source, char* destination);

// The system's ANSI upper and lower casing of a NUL-terminated text, in place;
// returns the text.
char* ansi_upper(char* text);
char* ansi_lower(char* text);

// Windows-1250 to UTF-8 and back, for the edges of the program (terminal,
// command-line arguments). The same on both builds. Bytes that Windows-1250
// leaves undefined become U+FFFD; characters without a Windows-1250 form, and
// malformed UTF-8, become '?'.
std::string ansi_to_utf8(std::string_view text);
std::string utf8_to_ansi(std::string_view text);
// The same into out, and false when anything became '?': for command-line
// arguments, where a '?' would change what a name or a pattern means.
bool utf8_to_ansi_exactly(std::string_view text, std::string& out);

// One character of each: a Windows-1250 byte as its Unicode character
// (U+FFFD for a byte the code page leaves undefined), and a Unicode
// character as its Windows-1250 byte ('?' when it has none). The same on
// both builds.
char32_t ansi_to_unicode(char byte);
char unicode_to_ansi(char32_t character);

// ISO-8859-2 to Windows-1250, length bytes in place; the same on both
// builds. The two share their letters at mostly the same places; a character
// that Windows-1250 lacks (the C1 controls 0x80 to 0x9F) becomes '?'.
void iso8859_2_to_ansi(char* text, std::size_t length);

}  // namespace velkor::platform
