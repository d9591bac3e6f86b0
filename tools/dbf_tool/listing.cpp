/*
 * Turns Windows-1250 table texts into UTF-8 for escaped TAB-separated lines and for CSV cells.
 * Special characters are searched for in the single-byte text, and the pieces between them are
 * converted and appended to the caller's string. append_record_line builds a whole line on
 * append_escaped, while CSV rows are put together by the caller.
 */
#include "tools/dbf_tool/listing.h"

#include "archive/arc_messages.h"
#include "platform/codepage.h"

namespace velkor::dbf_tool {

std::string shown_text(std::string_view ansi) { return platform::ansi_to_utf8(shown_name(ansi)); }

void append_escaped(std::string& out, std::string_view ansi) {
    std::size_t plain = 0;  // the start of the bytes not yet written
    const auto flush = [&](std::size_t end) { out += shown_text(ansi.substr(plain, end - plain)); };
    // For a, TAB, b: flush(1) writes a, the escape follows, plain becomes 2, and the last flush
    // writes b.
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        const char* escape = nullptr;
        switch (ansi[i]) {
        case '\\': escape = "\\\\"; break;
        case '\t': escape = "\\t"; break;
        case '\r': escape = "\\r"; break;
        case '\n': escape = "\\n"; break;
        default: continue;
        }
        flush(i);
        out += escape;
        plain = i + 1;
    }
    flush(ansi.size());
}

void append_csv_cell(std::string& out, std::string_view ansi) {
    const std::size_t first = ansi.find_first_not_of(' ');
    // A blank text gives an empty cell, without quotes.
    if (first == std::string_view::npos) return;
    const std::string_view text = ansi.substr(first, ansi.find_last_not_of(' ') + 1 - first);
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += platform::ansi_to_utf8(text);
        return;
    }
    out += '"';
    std::size_t start = 0;
    // Each piece includes the quote it found and gets a second one, so a"b becomes "a""b".
    for (std::size_t quote; (quote = text.find('"', start)) != std::string_view::npos; start = quote + 1)
        out += platform::ansi_to_utf8(text.substr(start, quote + 1 - start)) + '"';
    out += platform::ansi_to_utf8(text.substr(start));
    out += '"';
}

bool append_record_line(std::string& out, dbf& table) {
    // Built apart from out, so a memo that fails leaves no partial line there.
    std::string line = std::to_string(table.record_number());
    line += table.is_deleted() ? "\t*" : "\t";
    std::string memo;
    for (int i = 0; i < table.field_count(); ++i) {
        line += '\t';
        const char* value = table.field_text(i);
        if (table.field_type(i) == 'M') {
            if (!table.read_whole_memo(value, memo)) return false;
            value = memo.c_str();
        }
        append_escaped(line, value);
    }
    out += line;
    out += '\n';
    return true;
}

}  // namespace velkor::dbf_tool
