// What every tool says the same way: a command-line text that has no
// Windows-1250 form, the version, and the pointer from a usage error to
// --help.
#pragma once
#include <string>
#include <string_view>

namespace velkor::tools {

// The text in Windows-1250. False, with a message, when it holds a
// character that the code page lacks: made '?', a name would name another
// file and a pattern or search text would match other things.
bool to_ansi(std::string_view utf8, std::string& ansi, std::string& error);
// That message.
std::string unconvertible(std::string_view utf8);

// "NAME VERSION", and the commit it was built from when it was built from
// a checkout ("velkor-arc 1.0.0 (commit 1a2b3c4d5e6f)"), with a line feed.
std::string version_text(std::string_view program);

// What a usage error prints after its message: the short form of the
// command line and where the rest is told.
std::string usage_hint(std::string_view synopsis);

}  // namespace velkor::tools
