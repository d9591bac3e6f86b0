// The record commands of velkor-dbf: the header, the records, a new table,
// and changes to one record at a time under the engine's locks.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/settings.h"
#include "tools/common/texts.h"
#include "tools/dbf_tool/command.h"
#include "tools/dbf_tool/listing.h"

namespace velkor::dbf_tool {

namespace {

// Buffered text towards an output, so that a long listing goes out in
// pieces and memory stays small.
class writer {
public:
    explicit writer(output& to) : to_(to) {}
    // Sends what is still buffered when dump returns early, so the records listed before a failure
    // are not lost.
    ~writer() { flush(); }
    std::string& text() { return text_; }
    void line_done() {
        // The limit is 65536 bytes and is tested only between lines, so a flush from here ends at
        // a line end, and a long line may take the buffer past the limit.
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

}  // namespace

// Each operand is converted before it is parsed, so the assignments hold Windows-1250 like the
// table. On failure out may already hold the earlier ones, and callers give up on it.
bool command::to_ansi_values(std::vector<assignment>& out, std::size_t from, std::string& error) {
    for (std::size_t i = from; i < line_.operands.size(); ++i) {
        std::string text;
        if (!platform::utf8_to_ansi_exactly(line_.operands[i], text)) {
            error = tools::unconvertible(line_.operands[i]);
            return false;
        }
        assignment a;
        if (!parse_assignment(text, a, error)) return false;
        out.push_back(a);
    }
    return true;
}

int command::info() {
    dbf table(path_.c_str());
    if (const int status = open(table, false)) return status;
    const auto& h = table.header;
    char line[96];
    std::snprintf(line, sizeof line, "version\t0x%02X\nupdated\t%u\t%u\t%u\n", h.version, h.update_year,
                  h.update_month, h.update_day);
    std::string text = line;
    text += "records\t" + std::to_string(h.record_count) + "\n";
    text += "header_length\t" + std::to_string(h.header_length) + "\n";
    text += "record_length\t" + std::to_string(h.record_length) + "\n";
    // In a dBase III header the reserved bytes start at offset 12, after the version, the date,
    // the record count and the two lengths; subtracting 12 turns the offset in the file into an
    // index.
    std::snprintf(line, sizeof line, "language\t0x%02X\n", h.reserved[dbase_format::language_offset - 12]);
    text += line;
    if (h.version == dbase_format::version_memo)
        text += "memo\t" + (table.memo_missing() ? std::string("missing") : shown_text(table.memo_path)) + "\n";
    for (int i = 0; i < table.field_count(); ++i) {
        const field_def f = *table.field_info(i);
        // A type byte of zero is shown as a question mark, so that no NUL gets into the text.
        text += "field\t" + shown_text(f.name) + "\t" + shown_text(std::string(1, f.type ? f.type : '?')) + "\t" +
                std::to_string(f.width) + "\t" + std::to_string(f.decimals) + "\n";
    }
    out_.write(text);
    return done;
}

int command::dump() {
    // Has to be set before the first move, since the walk below does not test for --no-deleted
    // itself. The settings_scope in run puts it back.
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
    // Another process's lock can keep a record from being read, so this move and each skip below
    // are tried again until --wait runs out.
    if (!move(table, [&] { table.go_top(); })) return locked("record 1");
    std::string memo;
    while (!table.is_eof()) {
        if (!line_.csv) {
            if (!append_record_line(w.text(), table)) return refused_by(table, "a memo text could not be read");
            w.line_done();
        } else if (!table.is_deleted()) {
            // A CSV row has no place for the deleted mark, so deleted records are left out here
            // even without --no-deleted.
            std::string& text = w.text();
            for (int i = 0; i < n; ++i) {
                if (i > 0) text += ',';
                const char* value = table.field_text(i);
                if (table.field_type(i) == 'M') {
                    if (!table.read_whole_memo(value, memo)) return refused_by(table, "a memo text could not be read");
                    value = memo.c_str();
                }
                append_csv_cell(text, value);
            }
            text += csv_line_end;
            w.line_done();
        }
        // Noted before the move, so the message can name the record that was wanted: held up after
        // record 7, it reports record 8.
        const std::int32_t at = table.record_number();
        if (!move(table, [&] { table.skip(1); })) return locked("record " + std::to_string(at + 1));
    }
    // Sends the rows before the count is judged, so the listing comes ahead of a message about the
    // header.
    w.flush();
    // What the file holds is shown; a header that counts more is damaged.
    if (table.records_in_file() < table.record_count()) return fail(refused, count_wrong(table));
    return done;
}

int command::create() {
    std::vector<std::string> specs;
    for (std::size_t i = 1; i < line_.operands.size(); ++i) {
        std::string spec;
        if (!platform::utf8_to_ansi_exactly(line_.operands[i], spec))
            return bad_text(line_.operands[i]);
        specs.push_back(spec);
    }
    std::vector<field_def> fields;
    std::string error;
    if (!parse_fields(specs, fields, error)) return fail(bad_usage, error);
    // Reached only when every field spec has been accepted, so a mistyped spec leaves an existing
    // table alone even with --force.
    if (!line_.force && file_exists(path_))
        return fail(refused, line_.operands[0] + " exists (--force replaces it)");
    dbf table(path_.c_str());
    if (!table.create(fields.data(), static_cast<int>(fields.size())))
        return fail(refused, line_.operands[0] + ": the table could not be written");
    return done;
}

// Stores the values into the current record and writes it, all or
// nothing: the fields into the buffer (an empty value leaves the field
// blank), then the record with the memo texts, which the engine writes
// only once it holds every lock they need.
int command::store(dbf& table, const std::vector<assignment>& values) {
    // The two lists run in parallel, one text for each field. The texts are pointers into values,
    // which must therefore stay unchanged until the record is written.
    std::vector<int> memo_fields;
    std::vector<const char*> memo_texts;
    for (const assignment& a : values) {
        // Tested first, so a memo field with an empty value still goes to the engine as a text
        // instead of being blanked in the buffer.
        if (table.field_type(a.field) == 'M') {
            memo_fields.push_back(a.field);
            memo_texts.push_back(a.value.c_str());
        } else if (a.value.find_first_not_of(' ') == std::string::npos) {
            // A value of nothing but spaces counts as empty too. The field's bytes are overwritten
            // over its full width: with a width of 10, NAME= puts 10 spaces there.
            std::memset(table.record.get() + table.field_offset(a.field), ' ', table.field_info(a.field)->width);
        } else {
            table.put_field(a.field, a.value.c_str());
        }
    }
    // Only the write is repeated, since the fields are already in the buffer. Without memo values
    // the count passed is 0.
    if (while_locked(table, [&] {
            return table.write_record_with_memos(memo_fields.data(), memo_texts.data(),
                                                 static_cast<int>(memo_fields.size())) == 1;
        }))
        return done;
    // A failure that is still locked here means the waiting time ran out; any other failure ended
    // the tries at once.
    if (table.last_failure() == dbf::failure::locked) return locked("the memo file");
    return refused_by(table, "the record was not written");
}

// The NAME=VALUE operands from `from` on, checked against the fields of
// the table, which is opened for writing.
int command::open_with_values(dbf& table, std::size_t from, std::vector<assignment>& values) {
    std::string error;
    if (!to_ansi_values(values, from, error)) return fail(bad_usage, error);
    if (const int status = open(table, true)) return status;
    if (!resolve(table, values, error)) return fail(bad_usage, error);
    return done;
}

int command::append() {
    std::vector<assignment> values;
    dbf table(path_.c_str());
    if (const int status = open_with_values(table, 1, values)) return status;
    // The lock is held from here until unlock below, across the blank record, its filling and a
    // possible cancel. The branches in between set status and do not return, so that all of them
    // reach the unlock.
    if (!while_locked(table, [&] { return table.lock_file() == 1; })) {
        if (table.last_failure() == dbf::failure::locked) return locked("the table");
        return refused_by(table, "the table could not be locked");
    }
    int status = refused;
    if (table.append_blank()) {
        // Printed only once the record is stored, so a number in the output stands for a record
        // that was written.
        const std::int32_t number = table.record_number();
        status = store(table, values);
        if (status == done)
            out_.write(std::to_string(number) + "\n");
        else
            table.cancel_append();  // under the table lock nobody appended after it
    } else {
        // Called for its message; the status it returns is refused, which status already holds.
        refused_by(table, "the record was not appended");
    }
    table.unlock();
    return status;
}

// update, delete and recall: one record, under its record lock.
int command::change_record(change what) {
    const std::string& recno = line_.operands[1];
    // Ten digits at most keep the value within long long, where 9999999999 fits. The sign is
    // refused with the other non-digits, and the test against record_count comes before the number
    // is narrowed to 32 bits.
    if (recno.empty() || recno.size() > 10 || recno.find_first_not_of("0123456789") != std::string::npos)
        return fail(bad_usage, "RECNO is a record number, not " + recno);
    const long long number = std::atoll(recno.c_str());
    std::vector<assignment> values;
    dbf table(path_.c_str());
    if (const int status = open_with_values(table, 2, values)) return status;
    if (number < 1 || number > table.record_count())
        return fail(refused,
                    "no record " + recno + " (the table has " + std::to_string(table.record_count()) + ")");
    // The header may count more than the file holds: with a count of 10 and 8 records present, 12
    // is refused above and 9 here.
    if (number > table.records_in_file()) return fail(refused, "no record " + recno + ": " + count_wrong(table));
    const auto k = static_cast<std::int32_t>(number);
    if (!move(table, [&] { table.go_to(k); })) return locked("record " + recno);
    if (!while_locked(table, [&] { return table.lock_record() == 1; })) {
        if (table.last_failure() == dbf::failure::locked) return locked("record " + recno);
        return refused_by(table, "record " + recno + " could not be locked");
    }
    // Read again under the lock: another process may have changed it.
    table.skip(0);
    // The change is made only if the table still stands on record k after the second reading;
    // otherwise nothing is written.
    const int status =
        table.record_number() == k ? (this->*what)(table, values) : fail(refused, "record " + recno + " moved");
    // Reached whether the change succeeded or not, so the record lock is given up before the
    // status goes back.
    table.unlock();
    return status;
}

// Has the signature that change_record calls through; the work is shared with append.
int command::update(dbf& table, const std::vector<assignment>& values) { return store(table, values); }

int command::mark_deleted(dbf& table, const std::vector<assignment>&) {
    // A record that already has the mark counts as done without a write, so repeating a delete
    // gives status 0. The mark tested is the one read again under the lock.
    if (table.is_deleted()) return done;
    return table.delete_record() ? done : refused_by(table, "the record was not written");
}

int command::recall(dbf& table, const std::vector<assignment>&) {
    // The reverse case: a live record has no mark to take away, and nothing is written.
    if (!table.is_deleted()) return done;
    return table.recall() ? done : refused_by(table, "the record was not written");
}

}  // namespace velkor::dbf_tool
