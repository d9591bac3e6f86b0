// The whole-table commands of velkor-dbf: sorting, seeking, locating, the
// two exports, the copies and appending from another file. The engine takes
// the table lock for each of them and fails at once while another process
// holds a lock in the way; whole_table tries again until --wait runs out.
// Those that only read the table (all but a sort in place and append-from)
// open it for reading, so that they work on a table that may only be read.
#include <cstring>

#include "dbase/memo_name.h"
#include "folders/named_values.h"
#include "platform/terminal.h"
#include "text/settings.h"
#include "tools/dbf_tool/command.h"
#include "tools/dbf_tool/listing.h"

namespace velkor::dbf_tool {

namespace {

// Adds up the widths of the fields at these indices, the length of a full key over them. Fields 10
// and 5 wide give 15, which seek pads its key to and checks against the engine's limit.
int width_of(dbf& table, const std::vector<int>& fields) {
    int width = 0;
    for (int f : fields) width += table.field_info(f)->width;
    return width;
}

}  // namespace

// Splits names at each '+' and looks every part up with find_field, appending the indices in the
// order typed, so that order becomes the order of the key. The names are in Windows-1250 and the
// message in UTF-8. On false, fields may already hold the indices of the parts before the unknown
// one.
bool command::fields_named(dbf& table, const std::string& names, std::vector<int>& fields, std::string& error) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = names.find('+', start);
        // Without a further '+' the length is npos and substr takes the rest. After a trailing '+'
        // start equals the size of names, which substr still accepts, and the empty part is looked
        // up like any other.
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

// Runs operation under while_locked and turns the outcome into an exit status. The engine's
// last_failure is read only after a false result, to tell a lock in the way from a refusal.
// refusal is a callable rather than a text because its wording often depends on that failure,
// which is known only once the operation has run.
template <class Operation, class Refusal>
int command::whole_table(dbf& table, Operation operation, Refusal refusal, const std::string& what_locked) {
    if (while_locked(table, operation)) return done;
    if (table.last_failure() == dbf::failure::locked) return locked(what_locked);
    return refused_by(table, refusal());
}

// Writes the record the table stands on, so it must follow a seek or locate that has found one.
// The line is built whole before any of it is written: a memo that cannot be read leaves no half
// line in the output.
int command::print_record(dbf& table) {
    std::string line;
    if (!append_record_line(line, table)) return refused_by(table, "a memo text could not be read");
    out_.write(line);
    return done;
}

// Sorts in place with two operands and into a new file with three. The operands are converted
// before the table is opened, so a text with no Windows-1250 form ends the command before the
// table is touched.
int command::sort() {
    std::string key, into;
    if (!to_ansi(line_.operands[1], key)) return bad_text(line_.operands[1]);
    const bool to_file = line_.operands.size() == 3;
    if (to_file && !to_ansi(line_.operands[2], into)) return bad_text(line_.operands[2]);
    dbf table(path_.c_str());
    // Only a sort in place needs write access. A status other than zero means that the open
    // failed, and it is passed on as the exit status.
    if (const int status = open(table, !to_file)) return status;
    std::vector<int> fields;
    std::string error;
    if (!fields_named(table, key, fields, error)) return fail(bad_usage, error);
    // The fields' names as the table holds them, which the engine matches.
    key.clear();
    // Rebuilds the key from the indices. find_field also accepts accented letters in the other
    // case, which the engine's own matching does not, so the key as typed might not be known to
    // it.
    for (int f : fields) {
        if (!key.empty()) key += '+';
        key += table.field_info(f)->name;
    }
    if (line_.plain) setting_by_index(SET_HUN_CMP, "0");
    // Ctrl-C, SIGTERM or SIGHUP take effect once the table is whole again.
    const platform::interrupts_held hold;
    const int status = whole_table(
        table, [&] { return table.sort(key.c_str(), to_file ? into.c_str() : nullptr); },
        [&] {
            if (table.last_failure() == dbf::failure::refused)
                return line_.operands[2] + ": it is the table itself, or its memo file would be the table's";
            return to_file ? line_.operands[2] + ": the sorted table could not be written (nothing was changed)"
                           : std::string("the table could not be sorted (nothing was changed)");
        });
    if (status != done && table.last_failure() == dbf::failure::bad_key)
        return fail(bad_usage, "KEY is too wide: at most " + std::to_string(dbf::sort_key_fields) +
                                   " fields, together narrower than " + std::to_string(dbf::sort_key_width) +
                                   " characters");
    return status;
}

// Finds a record by the joined text of its key fields. KEY is one string laid out like those
// fields side by side, each at its full width, so the part for a second field must begin where the
// first field's width ends.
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
    // Sizes are compared in Windows-1250, one byte a character, so the byte count is also the
    // count the message gives. This check comes before the padding below, since resize would
    // silently cut a longer key.
    if (key.size() > width)
        return fail(bad_usage, "KEY is longer than the key fields (" + std::to_string(width) + " characters)");
    // As a user means it: the key fields at their full width.
    if (!line_.partial) key.resize(width, ' ');
    // It is the width of the fields that is limited, not the length of KEY: a short partial key
    // over fields that are too wide is refused as well.
    if (width > static_cast<std::size_t>(dbf::seek_key_width))
        return fail(bad_usage, "the key fields are wider than " + std::to_string(dbf::seek_key_width) + " characters");
    // The field list is handed over as a bare pointer without a count, so -1 has to end it.
    fields.push_back(-1);
    table.set_key_fields(fields.data());
    if (line_.plain) setting_by_index(SET_HUN_CMP, "0");
    // A seek that returns 0 may have met a lock or found nothing. last_failure tells the two apart
    // once the tries are over.
    if (!while_locked(table, [&] { return table.seek(key.c_str(), line_.partial ? 1 : 0) != 0; })) {
        if (table.last_failure() == dbf::failure::locked) return locked("a record");
        return refused_by(table, "not found");
    }
    return print_record(table);
}

// Looks for a record by the value of one field, walking from the top. Numeric fields are turned
// away, and the record found is printed from where the walk stopped.
int command::locate() {
    std::string name, value;
    if (!to_ansi(line_.operands[1], name)) return bad_text(line_.operands[1]);
    if (!to_ansi(line_.operands[2], value)) return bad_text(line_.operands[2]);
    dbf table(path_.c_str());
    if (const int status = open(table, false)) return status;
    const int i = find_field(table, name);
    if (i < 0) return fail(bad_usage, line_.operands[0] + " has no field \"" + line_.operands[1] + "\"");
    name = table.field_info(i)->name;
    if (dbase_format::is_numeric_type(table.field_type(i)))
        return fail(bad_usage, "locate does not search numeric fields");
    const std::size_t width = table.field_info(i)->width;
    if (value.size() > width)
        return fail(bad_usage, "VALUE is longer than the field (" + std::to_string(width) + " characters)");
    // A value for a C field is padded to the field's full width: "Pecs" for a field 10 wide gets
    // six spaces. Values for other types go to the engine as given.
    if (table.field_type(i) == 'C') value.resize(width, ' ');
    // From the first record each time: a walk that a lock stopped starts
    // again.
    int found = 0;
    // True from the attempt means that trying again would not help: the record was found, or the
    // walk ended for a reason other than a lock. So keep_trying returns true for "not found" too,
    // and found decides afterwards. A failed read at the first record counts as a reason to try
    // again.
    if (!keep_trying(time_, [&] {
            table.go_top();
            if (table.read_failed()) return false;
            found = table.locate(name.c_str(), value.c_str());
            return found == 1 || table.last_failure() != dbf::failure::locked;
        }))
        return locked("a record");
    if (!found) return refused_by(table, "not found");
    return print_record(table);
}

int command::html() {
    // The title is the table's path unless a third operand replaces it.
    std::string page, title = path_;
    if (!to_ansi(line_.operands[1], page)) return bad_text(line_.operands[1]);
    if (line_.operands.size() == 3 && !to_ansi(line_.operands[2], title)) return bad_text(line_.operands[2]);
    dbf table(path_.c_str());
    if (const int status = open(table, false)) return status;
    // All names are stored before the first n.data() is taken below, because a growing vector
    // moves its strings and would leave earlier pointers dangling. names must also outlive the
    // export, which uses the headings.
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
    if (const int status = open(table, false)) return status;
    return whole_table(
        table, [&] { return table.export_text(lines.c_str()); },
        [&] { return line_.operands[1] + ": the text could not be written"; });
}

// Makes a packed copy or an empty one with the same structure. The engine picks the copy's name
// and writes it into the buffer, and that name is printed on success.
int command::copy(bool pack) {
    dbf table(path_.c_str());
    if (const int status = open(table, false)) return status;
    // The buffer has room for the path and what the engine adds to it. It starts out as zeros, so
    // an empty name after a failure shows that no name was filled in.
    std::vector<char> name(path_.size() + dbf::copy_name_extra);
    const platform::interrupts_held hold;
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

// Appends the records of another file to the table, which is opened for writing. Interrupts are
// held from before the engine starts until the method returns.
int command::append_from() {
    std::string source;
    if (!to_ansi(line_.operands[1], source)) return bad_text(line_.operands[1]);
    // The engine would leave an empty file of a name that is none.
    if (!file_exists(source)) return fail(refused, line_.operands[1] + ": no such file, or it cannot be read");
    dbf table(path_.c_str());
    if (const int status = open(table, true)) return status;
    const platform::interrupts_held hold;
    // A lock on either file can stop the append, so the text for the locked case names both.
    return whole_table(
        table, [&] { return table.append_from(source.c_str()); },
        [&] {
            // Read after the failed append, as is failed_line, which goes only with the long_line
            // case.
            switch (table.last_failure()) {
            case dbf::failure::refused: return std::string("a table cannot be appended to itself or its memo file");
            case dbf::failure::not_a_table:
                return line_.operands[1] + ": it begins as a dBase table does, and is none (nothing was appended)";
            case dbf::failure::memo_missing:
                return platform::ansi_to_utf8(detail::existing_in_any_case(detail::memo_path_of(source))) +
                       ": the memo file is missing (nothing was appended)";
            case dbf::failure::long_line:
                return line_.operands[1] + ": line " + std::to_string(table.failed_line()) +
                       " is longer than a record (nothing was appended)";
            default:
                return line_.operands[1] + ": nothing was appended (it could not be read whole, " +
                       "or a record could not be written)";
            }
        },
        "the table or " + line_.operands[1]);
}

}  // namespace velkor::dbf_tool
