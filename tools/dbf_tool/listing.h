// How velkor-dbf writes table texts (Windows-1250) at the terminal (UTF-8):
// TAB-separated lines with the separators escaped, or RFC 4180 CSV.
#pragma once
#include <string>
#include <string_view>

#include "dbase/dbf.h"

namespace velkor::dbf_tool {

// UTF-8, with backslash, TAB, CR and LF written \\, \t, \r and \n and the
// other control characters as \xHH, so that no text of a table moves the
// cursor or rings the bell; the bytes Windows-1250 leaves undefined become
// U+FFFD.
void append_escaped(std::string& out, std::string_view ansi);
// A name or other text of a table as it may go to a terminal: UTF-8, the
// control characters as \xHH.
std::string shown_text(std::string_view ansi);

// One CSV cell in UTF-8: the text without leading and trailing spaces, in
// double quotes (doubled inside) when it holds a comma, a quote, CR or LF.
// Other bytes are data and stay as they are.
void append_csv_cell(std::string& out, std::string_view ansi);

inline constexpr char csv_line_end[] = "\r\n";

// The current record as a line of dump: its number, * when deleted, then
// each field escaped (memo fields: their whole text), separated by TABs, and
// LF. False, with the engine's reason, when a memo text could not be read.
bool append_record_line(std::string& out, dbf& table);

}  // namespace velkor::dbf_tool
