/*
 * Puts together the messages the tools share; to_ansi turns a failed conversion into the finished
 * sentence by way of unconvertible, which callers that do their own conversion can also use
 * directly.
 */
#include "tools/common/texts.h"

#include "platform/codepage.h"
#include "tools/common/build_commit.h"
#include "velkor_version.h"

namespace velkor::tools {

bool to_ansi(std::string_view utf8, std::string& ansi, std::string& error) {
    if (platform::utf8_to_ansi_exactly(utf8, ansi)) return true;
    error = unconvertible(utf8);
    return false;
}

std::string unconvertible(std::string_view utf8) {
    // Appended, not added: GCC 12 takes "..." + std::string for an overlapping copy.
    std::string message = "\"";
    message += utf8;
    message += "\" has a character that Windows-1250 cannot hold";
    return message;
}

std::string version_text(std::string_view program) {
    std::string text = std::string(program) + " " + velkor::version;
    // An empty build_commit means there is no commit to name, so the parenthesis is left out.
    if (*build_commit) text += std::string(" (commit ") + build_commit + ")";
    return text + "\n";
}

std::string usage_hint(std::string_view synopsis) {
    std::string hint = "usage: ";
    hint += synopsis;
    hint += " (--help tells more)\n";
    return hint;
}

}  // namespace velkor::tools
