// Any bytes as a dBase table and its memo file: the engine opens them or
// refuses them, and then walks, reads every field and memo text, and writes
// a record and its memo texts, never outside a buffer.
//
// The input is a table and its memo file (fuzz/table_input.h).
#include <cstdint>
#include <string>

#include "dbase/dbf.h"
#include "fuzz/scratch_folder.h"
#include "fuzz/table_input.h"
#include "text/settings.h"

using namespace velkor;

namespace {

const std::string& folder() {
    static const std::string path = make_scratch_folder("velkor-fuzz-dbf-");
    return path;
}

void read_record(dbf& table) {
    for (int i = -1; i <= table.field_count(); ++i) {
        const char* text = table.field_text(i);
        if (table.field_type(i) == 'M') table.read_memo(text);
    }
    table.record_text();
    table.is_deleted();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (write_table_input(folder(), data, size) < 0) return 0;
    const std::string table_path = folder() + "/t.dbf";
    // The last input byte picks the code page and the deleted records' fate.
    setting_by_index(SET_OEMTOANSI, size % 2 ? "1" : "0");
    setting_by_index(SET_DELETED, size % 4 >= 2 ? "1" : "0");

    dbf table(table_path.c_str());
    if (!table.open(1)) return 0;
    // A header may claim two billion records: the walks are bounded.
    for (int steps = 0; steps < 64 && !table.is_eof(); ++steps) {
        read_record(table);
        table.skip(1);
    }
    table.go_bottom();
    for (int steps = 0; steps < 16 && !table.is_bof(); ++steps) {
        read_record(table);
        table.skip(-3);
    }
    table.go_to(table.record_count() / 2);
    table.skip(0);
    read_record(table);
    table.key_length("A+B C");
    table.field_index("A");

    if (table.lock_file()) {
        table.append_values("1", "20240229", "T", "text");
        for (int i = 0; i < table.field_count(); ++i) {
            if (table.field_type(i) == 'M')
                table.write_memo(i, "memo text");
            else
                table.put_field(i, "12.5");
        }
        table.write_record();
        table.delete_record();
        table.recall();
        table.unlock();
    }
    if (table.lock_record()) {
        for (int i = 0; i < table.field_count(); ++i)
            if (table.field_type(i) == 'M') table.write_memo(i, std::string(600, 'x').c_str());
        table.unlock();
    }
    read_record(table);
    reset_settings();
    return 0;
}
