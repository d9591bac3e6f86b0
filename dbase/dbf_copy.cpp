// Whole-table copies: the structure alone, and a "packed" copy holding the
// live records, each under a free name beside the table. The table itself
// is never changed; a copy that an operation cannot finish is removed
// again, so a failure leaves nothing behind. A copy is the table's like:
// its header bytes 12-31 (where other programs keep the code page and
// flags of their own) and each record's bytes come across as they are.
//
// A copy's name is the table's path followed by a number, and its memo file
// is that name with its last character replaced by T: every copy of
// DATA.DBF (DATA.DBF5, DATA.DBF6, ...) has the memo file DATA.DBFT. A copy
// of a table with memo fields is therefore made only while no such file is
// there, so that no copy ever replaces another copy's memo texts.
#include <algorithm>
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
        if (k > INT_MAX) return fail(failure::refused);
        candidate = path + std::to_string(k);
        if (path_exists(candidate.c_str()) == 0) break;
    }
    if (!out_name || candidate.size() >= out_size) return fail(failure::refused);
    std::memcpy(out_name, candidate.c_str(), candidate.size() + 1);
    name = candidate;
    const bool memo = has_memo() == 1;
    if (memo && path_exists(detail::existing_in_any_case(detail::memo_path_of(name)).c_str()) != 0)
        return fail(failure::refused);

    std::vector<field_def> fields;
    for (int i = 0; i < field_count; ++i) fields.push_back(*field_info(i));
    dbf copy(name.c_str());
    if (copy.create_table(fields.data(), static_cast<int>(fields.size()), header.reserved)) return 1;
    remove_copy(name, memo);
    return fail(copy.failure_);
}

int dbf::copy_structure(char* out_name, std::size_t out_size) {
    if (out_name && out_size > 0) out_name[0] = '\0';
    detail::whole_table_lock lock(*this, detail::whole_table_lock::only_reads);
    if (!lock.held()) return 0;
    std::string name;
    return make_structure_copy(out_name, out_size, name);
}

int dbf::pack_copy(char* out_name, std::size_t out_size) {
    if (out_name && out_size > 0) out_name[0] = '\0';
    detail::whole_table_lock lock(*this, detail::whole_table_lock::only_reads);
    if (!lock.held()) return 0;
    std::string name;
    if (!make_structure_copy(out_name, out_size, name)) return 0;
    bool copied = false;
    {
        dbf copy(name.c_str());
        if (!copy.open(1) || !copy.lock_file()) {
            fail(copy.failure_);
        } else {
            // Bytes go across as they are stored: the copy's language byte
            // is the table's.
            const int kept = oem;
            oem = copy.oem = 0;
            copied = copy_live_records(copy);
            oem = kept;
        }
    }
    if (!copied) remove_copy(name, has_memo() == 1);
    return copied ? 1 : 0;
}

// Each record's bytes as they are: a blank number or logical value stays
// blank, and so does a null marker of other software. Memo texts are copied
// whole, however long, into fresh blocks of the copy's memo file; an empty
// one takes no block, and the copy's field stays blank, which reads as the
// same empty text.
bool dbf::copy_live_records(dbf& copy) {
    const auto length = static_cast<std::size_t>(std::min(header.record_length, copy.header.record_length));
    std::vector<std::string> texts;
    std::vector<int> memo_fields;
    std::vector<const char*> memo_texts;
    const bool walked = detail::each_visible_record(*this, [&] {
        if (is_deleted()) return true;
        if (!copy.append_blank()) return fail(copy.failure_) != 0;
        std::memcpy(copy.record.get(), record.get(), length);
        texts.clear();
        memo_fields.clear();
        memo_texts.clear();
        for (int i = 0; i < field_count; ++i) {
            if (field_type(i) != 'M') continue;
            std::string text;
            if (!read_whole_memo(field_text(i), text)) return false;
            std::memset(copy.record.get() + offsets[i], ' ', static_cast<std::size_t>(field_width(i)));
            if (text.empty()) continue;
            memo_fields.push_back(i);
            texts.push_back(std::move(text));
        }
        for (const std::string& t : texts) memo_texts.push_back(t.c_str());
        if (!copy.write_record_with_memos(memo_fields.data(), memo_texts.data(), static_cast<int>(texts.size())))
            return fail(copy.failure_) != 0;
        return true;
    });
    return walked || walk_failure();
}

}  // namespace velkor
