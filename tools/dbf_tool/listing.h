// How velkor-dbf writes table texts (Windows-1250) at the terminal (UTF-8):
// TAB-separated lines with the separators escaped, or RFC 4180 CSV.
#pragma once
#include <string>
#include <string_view>

#include "dbase/dbf.h"

namespace velkor::dbf_tool {

// UTF-8, with backslash, TAB, CR and LF written \\, \t, \r and \n; the bytes
// Windows-1250 leaves undefined become U+FFFD.
void append_escaped(std::string& out, std::string_view ansi);

// One CSV cell in UTF-8: the text without leading and trailing spaces, in
// double quotes (doubled inside) when it holds a comma, a quote, CR or LF.
void append_csv_cell(std::string& out, std::string_view ansi);

inline constexpr char csv_line_end[] = "\r\n";

// The current record as a line of dump: its number, * when deleted, then
// each field escaped (memo fields: their text), separated by TABs, and LF.
void append_record_line(std::string& out, dbf& table);

}  // namespace velkor::dbf_tool
