// Whole-table copies: the structure alone, and a "packed" copy holding the
// live records, each under a free name beside the table. The table itself
// is never changed; a copy that an operation cannot finish is removed
// again, so a failure leaves nothing behind.
//
// A copy's name is the table's path followed by a number, and its memo file
// is that name with its last character replaced by T: every copy of
// DATA.DBF (DATA.DBF5, DATA.DBF6, ...) has the memo file DATA.DBFT. A copy
// of a table with memo fields is therefore made only while no such file is
// there, so that no copy ever replaces another copy's memo texts.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "dbase/dbf.h"
#include "dbase/memo_name.h"
#include "dbase/whole_table.h"
#include "folders/named_values.h"
#include "platform/file_ops.h"

namespace velkor {

namespace {

void remove_copy(const std::string& name, bool memo) {
    platform::delete_file(name.c_str());
    if (memo) platform::delete_file(detail::memo_path_of(name).c_str());
}

}  // namespace

int dbf::make_structure_copy(char* out_name, std::size_t out_size, std::string& name) {
    std::string candidate;
    for (long long k = field_count;; ++k) {
        if (k > INT_MAX) return 0;
        candidate = path + std::to_string(k);
        if (path_exists(candidate.c_str()) == 0) break;
    }
    if (!out_name || candidate.size() >= out_size) return 0;
    std::memcpy(out_name, candidate.c_str(), candidate.size() + 1);
    name = candidate;
    const bool memo = has_memo() == 1;
    if (memo && path_exists(detail::existing_in_any_case(detail::memo_path_of(name)).c_str()) != 0) return 0;

    std::vector<field_def> fields;
    for (int i = 0; i < field_count; ++i) fields.push_back(*field_info(i));
    dbf copy(name.c_str());
    if (copy.create(fields.data(), static_cast<int>(fields.size()))) return 1;
    remove_copy(name, memo);
    return 0;
}

int dbf::copy_structure(char* out_name, std::size_t out_size) {
    if (out_name && out_size > 0) out_name[0] = '\0';
    detail::whole_table_lock lock(*this);
    if (!lock.held()) return 0;
    std::string name;
    return make_structure_copy(out_name, out_size, name);
}

int dbf::pack_copy(char* out_name, std::size_t out_size) {
    if (out_name && out_size > 0) out_name[0] = '\0';
    detail::whole_table_lock lock(*this);
    if (!lock.held()) return 0;
    std::string name;
    if (!make_structure_copy(out_name, out_size, name)) return 0;
    bool copied = false;
    {
        dbf copy(name.c_str());
        if (copy.open(1) && copy.lock_file()) {
            // Bytes go across as they are stored.
            const int kept = oem;
            oem = copy.oem = 0;
            copied = copy_live_records(copy);
            oem = kept;
        }
    }
    if (!copied) remove_copy(name, has_memo() == 1);
    return copied ? 1 : 0;
}

// Values go through put_field, so the copy holds them normalised (numbers
// in their width, logical values T or F, dates that are none blank). Memo
// texts are copied whole, however long; an empty one takes no block, and the
// copy's field stays blank, which reads as the same empty text.
bool dbf::copy_live_records(dbf& copy) {
    std::string text;
    return detail::each_visible_record(*this, [&] {
        if (is_deleted()) return true;
        if (!copy.append_blank()) return false;
        for (int i = 0; i < field_count; ++i) {
            if (field_type(i) != 'M') {
                copy.put_field(i, field_text(i));
                continue;
            }
            if (!whole_memo(field_text(i), text)) return false;
            if (!text.empty() && !copy.write_memo(i, text.c_str())) return false;
        }
        return copy.write_record() == 1;
    });
}

}  // namespace velkor
