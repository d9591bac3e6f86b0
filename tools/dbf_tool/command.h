// One run of velkor-dbf: the command line's command carried out on its
// table. The record commands (info, dump, create, append, update, delete,
// recall) live in record_commands.cpp, the whole-table ones (sort, seek,
// locate, html, text, copy-structure, pack, append-from) in
// table_commands.cpp.
#pragma once
#include <string>
#include <vector>

#include "dbase/dbf.h"
#include "platform/codepage.h"
#include "tools/dbf_tool/arguments.h"
#include "tools/dbf_tool/dbf_tool.h"
#include "tools/dbf_tool/table_access.h"
#include "tools/dbf_tool/values.h"

namespace velkor::dbf_tool {

class command {
public:
    command(const command_line& line, output& out, output& err);
    int run();

private:
    // What every command needs.
    int fail(int status, const std::string& message);
    int locked(const std::string& what);
    // A failure of the engine that another try does not mend: the reasons
    // that tell the user something of their own (a missing memo file, a
    // read-only table, a wrong record count), else `otherwise`.
    int refused_by(dbf& table, const std::string& otherwise);
    // What is wrong with a table whose header counts more records than its
    // file holds.
    std::string count_wrong(dbf& table) const;
    // Tries `attempt` (true: done) again while the engine says another
    // process holds a lock in the way, until --wait runs out; false with
    // the table's last failure when it gives up.
    template <class Attempt>
    bool while_locked(dbf& table, Attempt attempt) {
        bool done = false;
        keep_trying(time_, [&] {
            done = attempt();
            return done || table.last_failure() != dbf::failure::locked;
        });
        return done;
    }
    // Opens the table, or says why not.
    int open(dbf& table, bool writable);
    // A command-line text in Windows-1250; false when it holds a character
    // that Windows-1250 lacks.
    static bool to_ansi(const std::string& utf8, std::string& ansi) {
        return platform::utf8_to_ansi_exactly(utf8, ansi);
    }
    int bad_text(const std::string& utf8);
    // A move that another process's lock may hold up: tried again until the
    // record can be read.
    template <class Move>
    bool move(dbf& table, Move step) {
        return keep_trying(time_, [&] {
            step();
            return !table.read_failed();
        });
    }

    // The record commands.
    int info();
    int dump();
    int create();
    bool to_ansi_values(std::vector<assignment>& out, std::size_t from, std::string& error);
    int store(dbf& table, const std::vector<assignment>& values);
    int open_with_values(dbf& table, std::size_t from, std::vector<assignment>& values);
    int append();
    using change = int (command::*)(dbf&, const std::vector<assignment>&);
    int change_record(change what);
    int update(dbf& table, const std::vector<assignment>& values);
    int mark_deleted(dbf& table, const std::vector<assignment>&);
    int recall(dbf& table, const std::vector<assignment>&);

    // The whole-table commands.
    int sort();
    int seek();
    int locate();
    int html();
    int text();
    int copy(bool pack);
    int append_from();
    // Fields named by FIELD[+FIELD...]; false, with a message, for a name
    // that is none.
    bool fields_named(dbf& table, const std::string& names, std::vector<int>& fields, std::string& error);
    // Runs an operation that takes the table lock itself (and fails at once
    // when another process holds a lock in the way) until it succeeds, it
    // fails for another reason (refused, with the message that refusal()
    // gives unless refused_by has a better one), or --wait runs out (busy,
    // `what_locked` being locked).
    template <class Operation, class Refusal>
    int whole_table(dbf& table, Operation operation, Refusal refusal, const std::string& what_locked = "the table");
    // Prints the current record as dump prints it.
    int print_record(dbf& table);

    const command_line& line_;
    output& out_;
    output& err_;
    deadline time_;
    std::string path_;
};

}  // namespace velkor::dbf_tool
