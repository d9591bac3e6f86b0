// The whole-table commands of velkor-dbf: sorting, seeking, locating, the
// two exports, the copies and appending from another file. The engine takes
// the table lock for each of the writing ones and fails at once while
// another process holds a lock in the way; whole_table tries again until
// --wait runs out.
#include <cstring>

#include "dbase/memo_name.h"
#include "folders/named_values.h"
#include "text/settings.h"
#include "tools/dbf_tool/command.h"
#include "tools/dbf_tool/interrupts.h"
#include "tools/dbf_tool/listing.h"

namespace velkor::dbf_tool {

namespace {

constexpr std::size_t most_sort_fields = 63;
constexpr int sort_width_limit = 255;

// Whether another handle holds a lock that keeps the table lock from this
// object.
bool table_lock_busy(dbf& table) {
    if (!table.lock_file()) return true;
    table.unlock();
    return false;
}

// The same for the table at a path, if it is one.
bool table_lock_busy(const std::string& path) {
    if (!file_exists(path)) return false;
    dbf other(path.c_str());
    return other.open(1) && table_lock_busy(other);
}

int width_of(dbf& table, const std::vector<int>& fields) {
    int width = 0;
    for (int f : fields) width += table.field_info(f)->width;
    return width;
}

}  // namespace

bool command::fields_named(dbf& table, const std::string& names, std::vector<int>& fields, std::string& error) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = names.find('+', start);
        const std::string name = names.substr(start, plus == std::string::npos ? plus : plus - start);
        const int i = find_field(table, name);
        if (i < 0) {
            error = line_.operands[0] + " has no field \"" + platform::ansi_to_utf8(name) + "\"";
            return false;
        }
        fields.push_back(i);
        if (plus == std::string::npos) return true;
        start = plus + 1;
    }
}

template <class Operation, class Refusal>
int command::whole_table(dbf& table, Operation operation, Refusal refusal, const std::string& also_locked) {
    for (;;) {
        if (operation()) return done;
        const bool here = table_lock_busy(table);
        const bool there = !also_locked.empty() && table_lock_busy(also_locked);
        if (!here && !there) return fail(refused, refusal());
        if (!time_.another_try())
            return here ? locked("the table")
                        : fail(busy, platform::ansi_to_utf8(also_locked) + ": the table is locked by another process");
    }
}

int command::print_record(dbf& table) {
    std::string line;
    append_record_line(line, table);
    out_.write(line);
    return done;
}

int command::sort() {
    std::string key, into;
    if (!to_ansi(line_.operands[1], key)) return bad_text(line_.operands[1]);
    const bool to_file = line_.operands.size() == 3;
    if (to_file && !to_ansi(line_.operands[2], into)) return bad_text(line_.operands[2]);
    dbf table(path_.c_str());
    if (const int status = open(table, true)) return status;
    std::vector<int> fields;
    std::string error;
    if (!fields_named(table, key, fields, error)) return fail(bad_usage, error);
    if (fields.size() > most_sort_fields || width_of(table, fields) >= sort_width_limit)
        return fail(bad_usage, "KEY is too wide: at most 63 fields, together narrower than 255 characters");
    // The fields' names as the table holds them, which the engine matches.
    key.clear();
    for (int f : fields) {
        if (!key.empty()) key += '+';
        key += table.field_info(f)->name;
    }
    if (line_.plain) setting_by_index(SET_HUN_CMP, "0");
    const interrupts_held hold;
    return whole_table(
        table, [&] { return table.sort(key.c_str(), to_file ? into.c_str() : nullptr); },
        [&] {
            return to_file ? line_.operands[2] + ": the sorted table could not be written (nothing was changed)"
                           : std::string("the table could not be sorted (nothing was changed)");
        });
}

int command::seek() {
    std::string names, key;
    if (!to_ansi(line_.operands[1], names)) return bad_text(line_.operands[1]);
    if (!to_ansi(line_.operands[2], key)) return bad_text(line_.operands[2]);
    dbf table(path_.c_str());
    if (const int status = open(table, false)) return status;
    std::vector<int> fields;
    std::string error;
    if (!fields_named(table, names, fields, error)) return fail(bad_usage, error);
    const auto width = static_cast<std::size_t>(width_of(table, fields));
    if (key.size() > width)
        return fail(bad_usage, "KEY is longer than the key fields (" + std::to_string(width) + " characters)");
    // As a user means it: the key fields at their full width.
    if (!line_.partial) key.resize(width, ' ');
    fields.push_back(-1);
    table.set_key_fields(fields.data());
    std::int32_t found = 0;
    if (!keep_trying(time_, [&] {
            found = table.seek(key.c_str(), line_.partial ? 1 : 0);
            return !table.read_failed();
        }))
        return locked("a record");
    if (!found) return fail(refused, "not found");
    return print_record(table);
}

int command::locate() {
    std::string name, value;
    if (!to_ansi(line_.operands[1], name)) return bad_text(line_.operands[1]);
    if (!to_ansi(line_.operands[2], value)) return bad_text(line_.operands[2]);
    dbf table(path_.c_str());
    if (const int status = open(table, false)) return status;
    const int i = find_field(table, name);
    if (i < 0) return fail(bad_usage, line_.operands[0] + " has no field \"" + line_.operands[1] + "\"");
    name = table.field_info(i)->name;
    if (table.field_type(i) == 'N') return fail(bad_usage, "locate does not search numeric fields");
    const std::size_t width = table.field_info(i)->width;
    if (value.size() > width)
        return fail(bad_usage, "VALUE is longer than the field (" + std::to_string(width) + " characters)");
    if (table.field_type(i) == 'C') value.resize(width, ' ');
    int found = 0;
    if (!keep_trying(time_, [&] {
            table.go_top();
            if (table.read_failed()) return false;
            found = table.locate(name.c_str(), value.c_str());
            return !table.read_failed();
        }))
        return locked("a record");
    if (!found) return fail(refused, "not found");
    return print_record(table);
}

int command::html() {
    std::string page, title = path_;
    if (!to_ansi(line_.operands[1], page)) return bad_text(line_.operands[1]);
    if (line_.operands.size() == 3 && !to_ansi(line_.operands[2], title)) return bad_text(line_.operands[2]);
    dbf table(path_.c_str());
    if (const int status = open(table, true)) return status;
    std::vector<std::string> names;
    for (int i = 0; i < table.field_count(); ++i) names.emplace_back(table.field_info(i)->name);
    List headings;
    for (std::string& n : names) headings.append(n.data());
    return whole_table(
        table,
        [&] { return table.export_html(page.c_str(), title.c_str(), line_.no_headings ? nullptr : &headings); },
        [&] { return line_.operands[1] + ": the page could not be written"; });
}

int command::text() {
    std::string lines;
    if (!to_ansi(line_.operands[1], lines)) return bad_text(line_.operands[1]);
    dbf table(path_.c_str());
    if (const int status = open(table, true)) return status;
    return whole_table(
        table, [&] { return table.export_text(lines.c_str()); },
        [&] { return line_.operands[1] + ": the text could not be written"; });
}

int command::copy(bool pack) {
    dbf table(path_.c_str());
    if (const int status = open(table, true)) return status;
    std::vector<char> name(path_.size() + dbf::copy_name_extra);
    const interrupts_held hold;
    const int status = whole_table(
        table,
        [&] { return pack ? table.pack_copy(name.data(), name.size()) : table.copy_structure(name.data(), name.size()); },
        [&] {
            const std::string memo = detail::existing_in_any_case(detail::memo_path_of(name.data()));
            if (name[0] && table.has_memo() && path_exists(memo.c_str()))
                return platform::ansi_to_utf8(memo) + " exists, the memo file of another copy: no copy was made";
            return std::string("no copy could be made");
        });
    if (status == done) out_.write(platform::ansi_to_utf8(name.data()) + "\n");
    return status;
}

int command::append_from() {
    std::string source;
    if (!to_ansi(line_.operands[1], source)) return bad_text(line_.operands[1]);
    // The engine would leave an empty file of a name that is none.
    if (!file_exists(source)) return fail(refused, line_.operands[1] + ": no such file, or it cannot be read");
    dbf table(path_.c_str());
    if (const int status = open(table, true)) return status;
    const interrupts_held hold;
    return whole_table(
        table, [&] { return table.append_from(source.c_str()); },
        [&] {
            return source == path_ ? std::string("a table cannot be appended to itself")
                                   : line_.operands[1] + ": nothing was appended (it could not be read whole, " +
                                         "or a record could not be written)";
        },
        source);
}

}  // namespace velkor::dbf_tool
