// Text at the terminal's edge. Inside, the viewer's text is Windows-1250;
// the screen takes wide characters (Unicode code points), which the curses
// library writes in the terminal's character set. File names are UTF-8, as
// the platform layer takes them.
#pragma once
#include <string>
#include <string_view>

namespace velkor::term {

// Windows-1250 to wide characters for the screen, by the code page's table.
std::wstring ansi_to_wide(std::string_view text);
// Typed characters back to Windows-1250; one without a form becomes '?'.
std::string wide_to_ansi(std::wstring_view text);
char wide_to_ansi(wchar_t c);

// UTF-8 (file names) to wide characters, as the C library of a UTF-8 locale
// reads it (sequences of up to six bytes); each byte that does not begin a
// well-formed sequence becomes U+FFFD.
std::wstring utf8_to_wide(std::string_view bytes);

// The terminal's request to put UTF-8 text on the clipboard (OSC 52): the
// escape sequence with the text in base64.
std::string clipboard_sequence(std::string_view utf8);

// A character as it may go to the screen: control characters, which would
// move the cursor or start an escape sequence, become spaces.
wchar_t printable(wchar_t c);

}  // namespace velkor::term
