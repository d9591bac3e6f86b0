// What every command of velkor-dbf shares: choosing the command, the
// messages, opening the table.
#include "tools/dbf_tool/command.h"

#include "tools/common/texts.h"

namespace velkor::dbf_tool {

command::command(const command_line& line, output& out, output& err)
    : line_(line), out_(out), err_(err), time_(line.wait_seconds) {}

int command::run() {
    if (!to_ansi(line_.operands[0], path_)) return bad_text(line_.operands[0]);
    const std::string& c = line_.command;
    if (c == "create") return create();
    if (!file_exists(path_)) return fail(refused, line_.operands[0] + ": no such file, or it cannot be read");
    if (c == "info") return info();
    if (c == "dump") return dump();
    if (c == "append") return append();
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

int command::open(dbf& table, bool writable) {
    switch (open_table(table, writable, time_)) {
    case access::ok: return done;
    case access::busy: return locked("the table");
    case access::no_file: return fail(refused, line_.operands[0] + ": cannot be opened");
    case access::not_a_table: break;
    }
    return fail(refused, line_.operands[0] + ": not a dBase III table");
}

}  // namespace velkor::dbf_tool
