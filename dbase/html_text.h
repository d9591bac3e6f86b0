// Windows-1250 text as it goes into the HTML pages of dbf::export_html,
// which declare the character set ISO-8859-2 (as pages of this engine
// always have). The two code pages hold the Hungarian letters at the same
// bytes but not everything else: ISO-8859-2 lacks „ ” – — € and the other
// characters at 0x80-0x9F of Windows-1250, and holds Š š Ť ť Ž ž Ś ś Ź ź
// and a few more at other bytes. Those go in as numeric character
// references, so that a browser shows each character as it is stored; the
// markup characters & < > " go in as entities; everything else as it is.
//
// Part of the engine, not of its interface.
#pragma once
#include <string>
#include <string_view>

namespace velkor::detail {

void append_html_text(std::string& out, std::string_view ansi);
// The same, with each line break (CR LF, LF or CR) as <br>.
void append_html_lines(std::string& out, std::string_view ansi);

}  // namespace velkor::detail
