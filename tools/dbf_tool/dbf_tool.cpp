// The commands of velkor-dbf.
#include "tools/dbf_tool/dbf_tool.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "dbase/dbf.h"
#include "platform/codepage.h"
#include "text/settings.h"
#include "tools/dbf_tool/arguments.h"
#include "tools/dbf_tool/listing.h"
#include "tools/dbf_tool/table_access.h"
#include "tools/dbf_tool/values.h"

namespace velkor::dbf_tool {

const char usage[] =
    "usage: velkor-dbf [OPTION]... COMMAND TABLE [ARGUMENT]...\n"
    "  info TABLE                     the header and the fields\n"
    "  dump [--no-deleted] [--csv] TABLE\n"
    "                                 every record: its number, * when deleted, its fields\n"
    "  create [--force] TABLE NAME:TYPE[:WIDTH[:DECIMALS]]...\n"
    "                                 a new table; TYPE is C, N, D, L or M\n"
    "  append TABLE [NAME=VALUE]...   a new record; prints its number\n"
    "  update TABLE RECNO NAME=VALUE...\n"
    "  delete TABLE RECNO             mark the record deleted\n"
    "  recall TABLE RECNO             take the mark away\n"
    "options:\n"
    "  --no-deleted     leave deleted records out of dump\n"
    "  --csv            dump as CSV: the field names, then the live records\n"
    "  --force          create over an existing table\n"
    "  --ansi           the table's text is in the ANSI code page (1250), not 852\n"
    "  --wait SECONDS   try again this long while another process holds a lock\n"
    "                   the command needs (default 10; 0: once)\n"
    "  -h, --help       this text\n"
    "Exit status: 0 done, 1 refused (no table, no such record, not written),\n"
    "2 bad arguments, 3 another process held a lock too long.\n";

namespace {

constexpr char short_usage[] = "usage: velkor-dbf [OPTION]... COMMAND TABLE [ARGUMENT]... (--help tells more)\n";

// Buffered text towards an output, so that a long listing goes out in
// pieces and memory stays small.
class writer {
public:
    explicit writer(output& to) : to_(to) {}
    ~writer() { flush(); }
    std::string& text() { return text_; }
    void line_done() {
        if (text_.size() >= (1u << 16)) flush();
    }
    void flush() {
        to_.write(text_);
        text_.clear();
    }

private:
    output& to_;
    std::string text_;
};

// The settings the call changes, put back when it ends.
class settings_scope {
public:
    settings_scope() : oem_(setting_value(SET_OEMTOANSI)), deleted_(setting_value(SET_DELETED)) {}
    ~settings_scope() {
        setting_by_index(SET_OEMTOANSI, oem_.c_str());
        setting_by_index(SET_DELETED, deleted_.c_str());
    }

private:
    std::string oem_, deleted_;
};

class command {
public:
    command(const command_line& line, output& out, output& err)
        : line_(line), out_(out), err_(err), time_(line.wait_seconds) {}

    int run() {
        if (!platform::utf8_to_ansi_exactly(line_.operands[0], path_))
            return fail(bad_usage, "the table's name has a character that Windows-1250 lacks");
        const std::string& c = line_.command;
        if (c == "create") return create();
        if (!file_exists(path_)) return fail(refused, line_.operands[0] + ": no such file, or it cannot be read");
        if (c == "info") return info();
        if (c == "dump") return dump();
        if (c == "append") return append();
        if (c == "update") return change_record(&command::update);
        if (c == "delete") return change_record(&command::mark_deleted);
        return change_record(&command::recall);
    }

private:
    int fail(int status, const std::string& message) {
        err_.write("velkor-dbf: " + message + "\n");
        if (status == bad_usage) err_.write(short_usage);
        return status;
    }
    int locked(const std::string& what) {
        return fail(busy, line_.operands[0] + ": " + what + " is locked by another process");
    }

    // Opens the table, or says why not.
    int open(dbf& table, bool writable) {
        switch (open_table(table, writable, time_)) {
        case access::ok: return done;
        case access::busy: return locked("the table");
        case access::no_file: return fail(refused, line_.operands[0] + ": cannot be opened");
        case access::not_a_table: break;
        }
        return fail(refused, line_.operands[0] + ": not a dBase III table");
    }

    // A move that another process's lock may hold up: tried again until the
    // record can be read.
    template <class Move>
    bool move(dbf& table, Move step) {
        return keep_trying(time_, [&] {
            step();
            return !table.read_failed();
        });
    }

    bool to_ansi_values(std::vector<assignment>& out, std::size_t from, std::string& error) {
        for (std::size_t i = from; i < line_.operands.size(); ++i) {
            std::string text;
            if (!platform::utf8_to_ansi_exactly(line_.operands[i], text)) {
                error = line_.operands[i] + " has a character that Windows-1250 lacks";
                return false;
            }
            assignment a;
            if (!parse_assignment(text, a, error)) return false;
            out.push_back(a);
        }
        return true;
    }

    int info() {
        dbf table(path_.c_str());
        if (const int status = open(table, false)) return status;
        const auto& h = table.header;
        char line[64];
        std::snprintf(line, sizeof line, "version\t0x%02X\nupdated\t%u\t%u\t%u\n", h.version, h.update_year,
                      h.update_month, h.update_day);
        std::string text = line;
        text += "records\t" + std::to_string(h.record_count) + "\n";
        text += "header_length\t" + std::to_string(h.header_length) + "\n";
        text += "record_length\t" + std::to_string(h.record_length) + "\n";
        for (int i = 0; i < table.field_count(); ++i) {
            const field_def f = *table.field_info(i);
            text += "field\t" + platform::ansi_to_utf8(f.name) + "\t" + std::string(1, f.type ? f.type : '?') + "\t" +
                    std::to_string(f.width) + "\t" + std::to_string(f.decimals) + "\n";
        }
        out_.write(text);
        return done;
    }

    int dump() {
        if (line_.no_deleted) setting_by_index(SET_DELETED, "1");
        dbf table(path_.c_str());
        if (const int status = open(table, false)) return status;
        const int n = table.field_count();
        writer w(out_);
        if (line_.csv) {
            for (int i = 0; i < n; ++i) {
                if (i) w.text() += ',';
                append_csv_cell(w.text(), table.field_info(i)->name);
            }
            w.text() += csv_line_end;
        }
        if (!move(table, [&] { table.go_top(); })) return locked("record 1");
        while (!table.is_eof()) {
            if (!(line_.csv && table.is_deleted())) {
                std::string& text = w.text();
                if (!line_.csv) {
                    text += std::to_string(table.record_number());
                    text += table.is_deleted() ? "\t*" : "\t";
                }
                for (int i = 0; i < n; ++i) {
                    if (!line_.csv)
                        text += '\t';
                    else if (i > 0)
                        text += ',';
                    const char* value = table.field_text(i);
                    if (table.field_type(i) == 'M') value = table.read_memo(value);
                    if (line_.csv)
                        append_csv_cell(text, value);
                    else
                        append_escaped(text, value);
                }
                text += line_.csv ? csv_line_end : "\n";
                w.line_done();
            }
            const std::int32_t at = table.record_number();
            if (!move(table, [&] { table.skip(1); })) return locked("record " + std::to_string(at + 1));
        }
        return done;
    }

    int create() {
        std::vector<std::string> specs;
        for (std::size_t i = 1; i < line_.operands.size(); ++i) {
            std::string spec;
            if (!platform::utf8_to_ansi_exactly(line_.operands[i], spec))
                return fail(bad_usage, line_.operands[i] + " has a character that Windows-1250 lacks");
            specs.push_back(spec);
        }
        std::vector<field_def> fields;
        std::string error;
        if (!parse_fields(specs, fields, error)) return fail(bad_usage, error);
        if (!line_.force && file_exists(path_))
            return fail(refused, line_.operands[0] + " exists (--force replaces it)");
        dbf table(path_.c_str());
        if (!table.create(fields.data(), static_cast<int>(fields.size())))
            return fail(refused, line_.operands[0] + ": the table could not be written");
        return done;
    }

    // Stores the values into the current record: the fields into the
    // buffer, then the record, then each memo text (which needs the record
    // in place first when it takes fresh blocks).
    int store(dbf& table, const std::vector<assignment>& values) {
        for (const assignment& a : values)
            if (table.field_type(a.field) != 'M') table.put_field(a.field, a.value.c_str());
        if (!table.write_record()) return fail(refused, "the record was not written");
        for (const assignment& a : values) {
            if (table.field_type(a.field) != 'M') continue;
            const bool has_block = std::atol(table.field_text(a.field)) > 0;
            if (a.value.empty() && !has_block) continue;
            // write_memo fails at once while another writer holds the memo
            // header: only that is worth another try.
            int written = 0;
            if (!keep_trying(time_, [&] {
                    written = table.write_memo(a.field, a.value.c_str());
                    return written == 1 || !memo_header_busy(table);
                }))
                return locked("the memo file");
            if (!written)
                return fail(refused, "the memo text of " + platform::ansi_to_utf8(a.name) + " was not written");
        }
        return done;
    }

    // The NAME=VALUE operands from `from` on, checked against the fields of
    // the table, which is opened for writing.
    int open_with_values(dbf& table, std::size_t from, std::vector<assignment>& values) {
        std::string error;
        if (!to_ansi_values(values, from, error)) return fail(bad_usage, error);
        if (const int status = open(table, true)) return status;
        if (!resolve(table, values, error)) return fail(bad_usage, error);
        return done;
    }

    int append() {
        std::vector<assignment> values;
        dbf table(path_.c_str());
        if (const int status = open_with_values(table, 1, values)) return status;
        if (!keep_trying(time_, [&] { return table.lock_file() == 1; })) return locked("the table");
        int status = refused;
        if (table.append_blank()) {
            const std::int32_t number = table.record_number();
            status = store(table, values);
            if (status == done)
                out_.write(std::to_string(number) + "\n");
            else
                table.set_record_count(number - 1);  // under the table lock nobody appended after it
        } else {
            fail(refused, "the record was not appended");
        }
        table.unlock();
        return status;
    }

    using change = int (command::*)(dbf&, const std::vector<assignment>&);

    // update, delete and recall: one record, under its record lock.
    int change_record(change what) {
        const std::string& recno = line_.operands[1];
        if (recno.empty() || recno.size() > 10 || recno.find_first_not_of("0123456789") != std::string::npos)
            return fail(bad_usage, "RECNO is a record number, not " + recno);
        const long long number = std::atoll(recno.c_str());
        std::vector<assignment> values;
        dbf table(path_.c_str());
        if (const int status = open_with_values(table, 2, values)) return status;
        if (number < 1 || number > table.record_count())
            return fail(refused,
                        "no record " + recno + " (the table has " + std::to_string(table.record_count()) + ")");
        const auto k = static_cast<std::int32_t>(number);
        if (!move(table, [&] { table.go_to(k); })) return locked("record " + recno);
        if (!keep_trying(time_, [&] { return table.lock_record() == 1; })) return locked("record " + recno);
        // Read again under the lock: another process may have changed it.
        table.skip(0);
        const int status =
            table.record_number() == k ? (this->*what)(table, values) : fail(refused, "record " + recno + " moved");
        table.unlock();
        return status;
    }

    int update(dbf& table, const std::vector<assignment>& values) { return store(table, values); }

    int mark_deleted(dbf& table, const std::vector<assignment>&) {
        if (table.is_deleted()) return done;
        return table.delete_record() ? done : fail(refused, "the record was not written");
    }

    int recall(dbf& table, const std::vector<assignment>&) {
        if (!table.is_deleted()) return done;
        return table.recall() ? done : fail(refused, "the record was not written");
    }

    const command_line& line_;
    output& out_;
    output& err_;
    deadline time_;
    std::string path_;
};

}  // namespace

int run(const std::vector<std::string>& arguments, output& out, output& err) {
    command_line line;
    std::string error;
    if (!parse_arguments(arguments, line, error)) {
        err.write("velkor-dbf: " + error + "\n");
        err.write(usage);
        return bad_usage;
    }
    if (line.help) {
        out.write(usage);
        return done;
    }
    const settings_scope keep;
    if (line.ansi) setting_by_index(SET_OEMTOANSI, "0");
    return command(line, out, err).run();
}

}  // namespace velkor::dbf_tool
