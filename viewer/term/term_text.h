// Text at the terminal's edge. Inside, the viewer's text is Windows-1250;
// the screen takes wide characters, which the curses library writes in the
// terminal's character set (the locale's: UTF-8 normally). File names and
// command-line arguments are UTF-8, as the platform layer takes file names.
#pragma once
#include <string>
#include <string_view>

namespace velkor::term {

// Windows-1250 to wide characters for the screen.
std::wstring ansi_to_wide(std::string_view text);
// Typed characters back to Windows-1250; one without a form becomes '?'.
std::string wide_to_ansi(std::wstring_view text);
char wide_to_ansi(wchar_t c);

// UTF-8 (file names) and wide characters; bytes that do not decode become
// U+FFFD, characters that cannot be encoded '?'.
std::wstring utf8_to_wide(std::string_view bytes);
std::string wide_to_utf8(std::wstring_view text);

// A character as it may go to the screen: control characters, which would
// move the cursor or start an escape sequence, become spaces.
wchar_t printable(wchar_t c);

}  // namespace velkor::term
