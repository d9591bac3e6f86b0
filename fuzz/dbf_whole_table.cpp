// Any bytes as a dBase table and its memo file, put through the whole-table
// operations: sorting in place and into another file, seeking and locating,
// both exports, a packed copy, and appending from another table, from the
// text export and from the input's own bytes read as a text file. The
// engine refuses what it cannot use and never reads or writes outside a
// buffer.
//
// The input is a table and its memo file (fuzz/table_input.h).
#include <cstdint>
#include <string>

#include "dbase/dbf.h"
#include "fuzz/scratch_folder.h"
#include "fuzz/table_input.h"
#include "platform/file_ops.h"
#include "text/settings.h"

using namespace velkor;

namespace {

const std::string& folder() {
    static const std::string path = make_scratch_folder("velkor-fuzz-dbf-whole-");
    return path;
}

void remove_copy(const char* name) {
    if (!*name) return;
    platform::delete_file(name);
    std::string memo = name;
    memo.back() = 'T';
    platform::delete_file(memo.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const long table_size = write_table_input(folder(), data, size);
    if (table_size < 0) return 0;
    const std::string table_path = folder() + "/t.dbf";
    const std::string text_path = folder() + "/t.txt";
    const std::string bytes_path = folder() + "/bytes.txt";
    write_bytes_to(bytes_path, data + 4, size - 4);
    // The input's length picks the code page, the deleted records' fate and
    // the comparison.
    setting_by_index(SET_OEMTOANSI, size % 2 ? "1" : "0");
    setting_by_index(SET_DELETED, size % 4 >= 2 ? "1" : "0");
    setting_by_index(SET_HUN_CMP, size % 8 >= 4 ? "1" : "0");

    bool bounded = false;
    {
        dbf table(table_path.c_str());
        if (table.open(1)) {
            const std::string first = table.field_info(0)->name;
            const std::string second = table.field_info(1)->name;
            table.sort((first + "+" + second).c_str(), (folder() + "/sorted.dbf").c_str());
            table.sort(first.c_str());
            static const int key[] = {0, 1, -1};
            table.set_key_fields(key);
            table.seek(" ", 1);
            table.seek(table.field_text(0));
            table.locate(first.c_str(), "x");
            table.export_text(text_path.c_str());
            table.export_html((folder() + "/t.html").c_str(), "<t>", nullptr);
            char name[512] = "";
            table.pack_copy(name, sizeof name);
            remove_copy(name);
            // A header may count two billion records that the file lacks: a
            // record appended goes after them all, and the next walk over
            // the table would then find every one of them. Appending is
            // tried where the count fits the file.
            bounded = table.header.header_length + std::int64_t{table.record_count()} * table.record_length() <=
                      std::int64_t{table_size};
            if (bounded) {
                table.append_from(text_path.c_str());
                table.append_from(bytes_path.c_str());
            }
        }
    }
    if (!bounded) {
        reset_settings();
        return 0;
    }
    // Another table appending from this one.
    const std::string other = folder() + "/other.dbf";
    const field_def fields[] = {{"A", 'C', 12, 0, nullptr}, {"B", 'N', 8, 2, nullptr}, {"M", 'M', 10, 0, nullptr}};
    dbf(other.c_str()).create(fields, 3);
    {
        dbf appender(other.c_str());
        if (appender.open(1)) {
            appender.append_from(table_path.c_str());
            appender.append_from(bytes_path.c_str());
        }
    }
    reset_settings();
    return 0;
}
