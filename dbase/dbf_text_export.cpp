// The fixed-width text export: one line per visible record, its stored
// bytes (in the table's own code page) without the deletion flag, then CR
// LF. append_from reads such a file back.
#include "dbase/dbf.h"
#include "dbase/output_file.h"
#include "dbase/whole_table.h"

namespace velkor {

int dbf::export_text(const char* out_path) {
    detail::whole_table_lock lock(*this, detail::whole_table_lock::only_reads);
    if (!lock.held()) return 0;
    detail::output_file out(*this, out_path);
    if (!out.opened()) return fail(out.refusal());
    const auto length = static_cast<std::size_t>(header.record_length) - 1;
    const bool walked = detail::each_visible_record(*this, [&] {
        out.write({record.get() + 1, length});
        out.write("\r\n");
        return true;
    });
    if (!walked) return walk_failure();
    return out.finish() ? 1 : fail(failure::write);
}

}  // namespace velkor
