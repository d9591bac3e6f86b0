// What every command of velkor-dbf shares: choosing the command, the
// messages, opening the table.
#include "tools/dbf_tool/command.h"

#include "tools/common/texts.h"

namespace velkor::dbf_tool {

// One deadline is made for the whole run and handed to the opening of the table and to the later
// retries alike.
command::command(const command_line& line, output& out, output& err)
    : line_(line), out_(out), err_(err), time_(line.wait_seconds) {}

// Relies on parse_arguments having accepted the line: that guarantees a known command word and at
// least one operand, so operands[0] exists. The path is converted first because the commands open
// path_, while messages keep the UTF-8 operand as it was typed.
int command::run() {
    if (!to_ansi(line_.operands[0], path_)) return bad_text(line_.operands[0]);
    const std::string& c = line_.command;
    // Comes before the test for the file, since the table to be created need not exist yet.
    if (c == "create") return create();
    if (!file_exists(path_)) return fail(refused, line_.operands[0] + ": no such file, or it cannot be read");
    if (c == "info") return info();
    if (c == "dump") return dump();
    if (c == "append") return append();
    // These three share the checks and the record lock of change_record, which calls the member
    // passed to it.
    if (c == "update") return change_record(&command::update);
    if (c == "delete") return change_record(&command::mark_deleted);
    if (c == "recall") return change_record(&command::recall);
    if (c == "sort") return sort();
    if (c == "seek") return seek();
    if (c == "locate") return locate();
    if (c == "html") return html();
    if (c == "text") return text();
    if (c == "copy-structure") return copy(false);
    if (c == "pack") return copy(true);
    // Only append-from is left at this point; a word added to the commands table without a branch
    // above would end up here too.
    return append_from();
}

int command::fail(int status, const std::string& message) {
    err_.write("velkor-dbf: " + message + "\n");
    if (status == bad_usage) err_.write(tools::usage_hint(synopsis));
    return status;
}

int command::locked(const std::string& what) {
    return fail(busy, line_.operands[0] + ": " + what + " is locked by another process");
}

int command::bad_text(const std::string& utf8) {
    return fail(bad_usage, tools::unconvertible(utf8));
}

// Reads the table's last failure, so it has to be called before another operation on that table.
// Every path returns refused.
int command::refused_by(dbf& table, const std::string& otherwise) {
    const std::string& name = line_.operands[0];
    switch (table.last_failure()) {
    case dbf::failure::memo_missing:
        // Another table's (a source's) is for `otherwise` to name.
        if (!table.memo_missing()) break;
        return fail(refused, platform::ansi_to_utf8(table.memo_path) + ": the memo file is missing");
    case dbf::failure::read_only: return fail(refused, name + ": the table cannot be written (it is read-only)");
    case dbf::failure::count_wrong: return fail(refused, count_wrong(table));
    default: break;
    }
    return fail(refused, otherwise);
}

std::string command::count_wrong(dbf& table) const {
    return line_.operands[0] + ": the header counts " + std::to_string(table.record_count()) +
           " records, the file holds " + std::to_string(table.records_in_file());
}

// Success is done, which is 0, so callers can test the result as a condition and return it at
// once; by then the message has been written.
int command::open(dbf& table, bool writable) {
    switch (open_table(table, writable, time_)) {
    case access::ok: return done;
    case access::busy: return locked("the table");
    case access::no_file: return fail(refused, line_.operands[0] + ": cannot be opened");
    case access::read_only_table:
        return fail(refused, line_.operands[0] + ": the table cannot be written (it is read-only)");
    case access::read_only_memo:
        return fail(refused,
                    platform::ansi_to_utf8(table.memo_path) + ": the memo file cannot be written (it is read-only)");
    case access::not_a_table: break;
    }
    return fail(refused, line_.operands[0] + ": not a dBase III table");
}

}  // namespace velkor::dbf_tool
