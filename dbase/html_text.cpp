/*
 * Escapes text through a table of 256 replacements, built on the first call and only read
 * afterwards. Text with line breaks is cut at them and its pieces go through the same lookup, so
 * both functions escape alike.
 */
#include "dbase/html_text.h"

#include <array>

#include "platform/codepage.h"

namespace velkor::detail {

namespace {

// What each byte becomes: empty for a byte that stays as it is.
std::array<std::string, 256> make_forms() {
    std::array<std::string, 256> forms;
    forms['&'] = "&amp;";
    forms['<'] = "&lt;";
    forms['>'] = "&gt;";
    forms['"'] = "&quot;";
    for (int b = 0x80; b < 0x100; ++b) {
        const char byte = static_cast<char>(b);
        char as_iso = byte;
        // Taking the byte as ISO-8859-2 and converting it shows whether the two code pages agree:
        // 0xA9 is © here but Š there, which converts to 0x8A, so it becomes numeric reference 169.
        platform::iso8859_2_to_ansi(&as_iso, 1);
        const char32_t character = platform::ansi_to_unicode(byte);
        // The same byte of ISO-8859-2 is the same character: it stays.
        if (as_iso == byte && character != U'\uFFFD') continue;
        forms[static_cast<std::size_t>(b)] = "&#" + std::to_string(static_cast<unsigned long>(character)) + ";";
    }
    return forms;
}

}  // namespace

void append_html_text(std::string& out, std::string_view ansi) {
    static const std::array<std::string, 256> forms = make_forms();
    for (const char c : ansi) {
        const std::string& form = forms[static_cast<unsigned char>(c)];
        if (form.empty())
            out += c;
        else
            out += form;
    }
}

void append_html_lines(std::string& out, std::string_view ansi) {
    for (std::size_t start = 0;;) {
        const std::size_t end = ansi.find_first_of("\r\n", start);
        append_html_text(out, ansi.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return;
        out += "<br>";
        // For a CR in last place the comparison sees one character, fails, and the step is 1.
        start = end + (ansi.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

}  // namespace velkor::detail
