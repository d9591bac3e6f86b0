// The HTML export: one page holding one table of the visible live records.
// Every text on the page, the title, the caption and the headings as well
// as the cells, goes in through append_html_text, so that markup in any of
// them shows as text. A memo field's cell holds its text, whole.
#include <string>
#include <vector>

#include "dbase/dbf.h"
#include "dbase/html_text.h"
#include "dbase/output_file.h"
#include "dbase/whole_table.h"
#include "text/edit.h"

namespace velkor {

namespace {

// The heading of each field: the list's texts in field order, "" for a field
// beyond the list's end or a null text.
std::vector<const char*> headings_of(List* headings, int fields) {
    std::vector<const char*> texts(static_cast<std::size_t>(fields), "");
    if (!headings) return texts;
    void* item = headings->first();
    for (int i = 0; i < fields && i < headings->node_count(); ++i, item = headings->next())
        if (item) texts[static_cast<std::size_t>(i)] = static_cast<const char*>(item);
    return texts;
}

}  // namespace

int dbf::export_html(const char* out_path, const char* title, List* headings) {
    detail::whole_table_lock lock(*this, detail::whole_table_lock::only_reads);
    if (!lock.held()) return 0;
    detail::output_file out(*this, out_path);
    if (!out.opened()) return fail(out.refusal());

    std::string text =
        "<HTML>\r\n<HEAD>\r\n<META http-equiv=\"content-type\" content=\"TEXT/HTML; charset=ISO-8859-2\"><TITLE>";
    detail::append_html_text(text, title ? title : "");
    text += "</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<TABLE border=\"1\" frame=box>\r\n<CAPTION>";
    detail::append_html_text(text, out_path);
    text += "</CAPTION><TR>";
    for (const char* heading : headings_of(headings, field_count)) {
        text += "<TH>";
        detail::append_html_text(text, heading);
        text += "</TH>";
    }
    text += "</TR>\r\n";
    out.write(text);

    // Deleted records stay out whatever SET_DELETED says.
    std::string memo;
    const bool walked = detail::each_visible_record(*this, [&] {
        if (is_deleted()) return true;
        text = "<TR>";
        for (int i = 0; i < field_count; ++i) {
            const char* value = field_text(i);
            const bool is_memo = field_type(i) == 'M';
            if (is_memo) {
                if (!read_whole_memo(value, memo)) return false;
                value = memo.c_str();
            }
            text += "<TD>";
            if (is_blank_text(value))
                text += "&nbsp;";
            else if (is_memo)
                detail::append_html_lines(text, memo);
            else
                detail::append_html_text(text, value);
            text += "</TD>";
        }
        text += "</TR>\r\n";
        out.write(text);
        return true;
    });
    if (!walked) return walk_failure();  // the page goes with the output
    out.write("</TABLE>\r\n</BODY>\r\n</HTML>\r\n");
    return out.finish() ? 1 : fail(failure::write);
}

}  // namespace velkor
