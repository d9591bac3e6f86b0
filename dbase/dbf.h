// `dbf`: one dBase III table and, when it has memo fields, its memo file
// (the formats are in dbase/dbf_format.h).
//
// An object is constructed on a path or on a table definition, opened, and
// then has one current record loaded in its buffer: moves read records,
// field operations work on the buffer, and write_record stores it. Writing
// needs a lock (lock_record on the current record, or lock_file on the whole
// table); locks are exclusive byte-range locks that never wait, so several
// objects in one or several processes can share a table. Records are
// counted from 1.
//
// Results are 1 (or nonzero) for success and 0 for failure; nothing is shown
// or thrown, and last_failure() says why. Texts are Windows-1250; with `oem`
// set the stored text is in the DOS code page 852 and is converted at every
// field and memo operation. Texts returned live in the object's (or the
// engine's) buffers until the same operation runs again.
//
// The object is used by one thread; field_info and put_field share buffers
// of the whole program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbase/dbf_format.h"
#include "dbase/dbf_hooks.h"
#include "dbase/record_cache.h"
#include "fileio/files.h"
#include "values/list.h"

namespace velkor {

class dbf;
namespace detail {
class record_order;
class whole_table_lock;
}  // namespace detail

// Decides whether a move may stop on the loaded record: nonzero accepts.
using record_filter = int (*)(dbf& table);
// The filter of a new object: every record.
int accept_every_record(dbf& table);

// Whether a numeric field of that width and decimals holds the value as it
// is rendered; put_field stores zero for a value that does not fit (too
// wide, or not finite).
bool number_fits(long double value, int width, int decimals);

class dbf {
public:
    // A number that callers read both as a field and as an operation
    // (t.field_count and t.field_count()).
    struct count16 {
        std::int16_t value = 0;
        constexpr operator std::int16_t() const { return value; }
        constexpr std::int16_t operator()() const { return value; }
    };

    // Why the last operation that failed did: set whenever one returns 0
    // (or read_memo cannot give the text), kept until another one fails.
    enum class failure {
        none,
        locked,        // another handle holds a lock in the way: the table, a record, the memo header
        lock_held,     // this object holds a lock already, or not the one the operation needs
        bad_key,       // a sort or seek key that names no field, too many or too wide ones
        bad_value,     // a write into a field of a type the engine does not know, or no memo field
        bad_fields,    // field definitions that create refuses (check_fields says which)
        read,          // a read of the table, its memo file or a source failed
        write,         // a write failed (a full disk)
        read_only,     // the table or its memo file may only be read
        memo_missing,  // a memo text was needed, and the memo file is not there
        count_wrong,   // the header counts more records than the file holds
        refused,       // the table's own file (by any name), another copy's memo file, a name too long
        not_a_table,   // a source that begins as a table does, and does not open as one
        long_line,     // a line of a text source longer than a record (failed_line() says which)
        not_found,     // seek and locate: no record holds the key
        no_memory,
    };
    failure last_failure() const { return failure_; }

    // The engine's limits. A sort key has at most 63 fields, together
    // narrower than 255 bytes; a seek key is at most 255 bytes wide.
    static constexpr int sort_key_fields = 63;
    static constexpr int sort_key_width = 255;
    static constexpr int seek_key_width = 255;

    // What is wrong with a list of field definitions, and which one.
    enum class field_problem {
        none,
        count,      // none, or more than 127
        name,       // not 1 to 10 ASCII letters, digits and '_', beginning with a letter
        duplicate,  // a name that an earlier field has, in any letter case
        type,       // not C, N, D, L or M
        width,      // D 8, L 1, M 10; C 1 to 255, N 1 to 63
        decimals,   // only N has them, and they leave room for the point and a digit
    };
    struct field_check {
        field_problem problem = field_problem::none;
        int field = -1;  // the field in question (-1: the list as a whole)
    };
    // The checks create makes: fields it writes can be opened again and
    // are read alike by other programs.
    static field_check check_fields(const field_def* fields, int count);
    // The width a field of that type always has (D 8, L 1, M 10), 0 when
    // the type gives it none.
    static int fixed_width(char type);

    // An unopened object for the table at `path`; the memo file is the path
    // with its last character replaced by T (t after a lower-case letter).
    explicit dbf(const char* path);
    // An unopened object for the table that table_definition(number)
    // describes, in the folder registered under its database name. Without
    // such a definition the object has no path and never opens.
    explicit dbf(int definition_number);
    ~dbf();  // as close()
    dbf(const dbf&) = delete;
    dbf& operator=(const dbf&) = delete;

    // Opening, creating, closing -------------------------------------------

    // Opens the table (and its memo file), read and write with others
    // allowed to do the same, or read only with others allowed to read; a
    // missing file is created empty (and then is no table). Refuses files
    // that are not dBase III tables or whose header does not fit the file.
    // The fields are the descriptors before the first 0x0D; records start at
    // header_length. A language byte that names code page 852 or 1250 sets
    // `oem` (over SET_OEMTOANSI); any other leaves it as it was. A missing
    // memo file is not created: the table opens for what needs no memo
    // text (memo_missing()). On success the first visible record is
    // current. 1 also when already open; 0 on failure, with the files
    // closed again.
    int open(int writable);
    // Why the last open failed, for callers that tell a table that is not
    // one from a table that another process holds for a moment.
    enum class open_failure {
        none,
        table_file,       // the file did not open (no access, or another handle's sharing)
        unreadable,       // its header could not be read (locked by another handle)
        not_a_table,      // too short, another version, or a header that does not fit the file
        memo_file,        // the memo file did not open
        table_read_only,  // for writing: the table file is read-only
        memo_read_only,   // for writing: the memo file is read-only
    };
    open_failure why_not_open() const { return open_failure_; }
    // The table has memo fields and its memo file is not there: every memo
    // text read or written fails (memo_missing), the rest works.
    bool memo_missing() const { return memo_missing_; }
    // Creates the table from its definition when no file is at the path,
    // then open(1).
    int open_or_create();
    // Writes a new empty table at the path (and its memo file when a field
    // has type 'M'), replacing what is there; `count` field definitions that
    // check_fields accepts (else bad_fields). The language byte names the
    // code page that `oem` gives. Tells log_message. The object stays
    // unopened.
    int create(const field_def* fields, int count);
    // Closes both files (dropping any lock) and releases everything; always
    // 1. The object cannot be opened again.
    int close();
    // Deletes the file at `path`.
    static int remove_file(const char* path);
    const char* file_name() const { return path.c_str(); }

    // Navigation --------------------------------------------------------------
    // A record is visible when SET_DELETED is off or it is not deleted, and
    // the filter accepts it. Moves stop on visible records only.

    // n visible records forward or back; 0 re-reads the current record and
    // moves on to the next visible one when it is not visible. Running out
    // of visible records leaves the cursor where the skip began (one step
    // past the end: on the last record) with at_eof or at_bof set. Always 1.
    int skip(int n = 1);
    int go_top();
    int go_bottom();
    // Record k, or the next visible one after it; the last visible record
    // when k is beyond the file.
    int go_to(std::int32_t k);
    int is_eof() const { return at_eof; }
    int is_bof() const { return at_bof; }
    std::int32_t record_number() const { return current; }
    // The count in the header on disk (the last one known when it cannot
    // be read).
    std::int32_t record_count();
    // How many whole records the file holds after the header: fewer than
    // record_count() in a damaged table.
    std::int32_t records_in_file();
    // Writes k as the count (the table lock is needed); the file keeps its
    // length.
    int set_record_count(std::int32_t k);
    void set_filter(record_filter callback);
    // 1 when the last move could not read a record it needed (another
    // handle holds it locked, or the read failed): the cursor did not get
    // there, and `current` still names the record in the buffer.
    int read_failed() const { return read_failed_; }

    // Fields and records --------------------------------------------------
    // Field numbers count from 0.

    std::int16_t record_length() const { return header.record_length; }
    // The field of that name in any ASCII letter case, or -1.
    int field_index(const char* name) const;
    // The engine's one shared field definition, filled from field i (empty
    // for a number out of range); every call overwrites it.
    field_def* field_info(int i) const;
    char field_type(int i) const;     // NUL out of range
    int field_offset(int i) const;    // -1 out of range
    // The 32 bytes of descriptor i as read (date widths set to 8); 32 zero
    // bytes for a number out of range.
    const unsigned char* descriptor(int i) const;
    int has_memo() const;
    // Sum of the widths of the fields named in the expression (names
    // separated by spaces or '+'; unknown names count 0).
    int key_length(const char* expression) const;

    // Field i of the current record, untrimmed; "" out of range.
    const char* field_text(int i);
    // Stores the text into field i of the record buffer in the field's form:
    // 'C' cut or padded with spaces, 'N' and 'F' rendered in the width and
    // decimals, 'D' eight digits when they give a real date (else spaces),
    // 'L' T or F, 'M' the text. 0 (bad_value) when i is out of range or the
    // field's type is none of these: its bytes stay as they are.
    int put_field(int i, const char* text);
    // The record without its deletion flag.
    const char* record_text();
    // Replaces the whole record buffer, deletion flag included.
    int set_record_text(const char* text);

    // Adds a blank record after the last one and makes it current (the
    // table lock is needed). An end-of-file byte 0x1A that followed the last
    // record follows the new one. Refused (count_wrong) while the header
    // counts records that the file does not hold.
    int append_blank();
    // Takes back the record that the last append_blank added, while the
    // table lock is still held and nothing was appended since: the count,
    // the file's length and its last bytes as they were before.
    int cancel_append();
    // append_blank, then put_field for each of the first eight fields whose
    // text is not empty; the record is not written.
    int append_values(const char* v0 = "", const char* v1 = "", const char* v2 = "", const char* v3 = "",
                      const char* v4 = "", const char* v5 = "", const char* v6 = "", const char* v7 = "");
    int is_deleted() const;
    int delete_record();
    int recall();
    // Stores the record buffer at the current record's place (the record
    // lock on it or the table lock is needed).
    int write_record();
    // Stores the record buffer together with new memo texts for `count` of
    // its memo fields (fields[k] gets texts[k]; a field named twice gets the
    // later text), all or nothing: the memo header lock is taken first
    // (failing at once, locked, while another handle holds it), then the
    // texts are placed as write_memo places them and the record is written
    // with their block numbers. An empty text for a field without a block
    // stores nothing. Needs what write_record needs.
    int write_record_with_memos(const int* fields, const char* const* texts, int count);

    // Locks -------------------------------------------------------------------
    // One range at a time; a second lock attempt fails and keeps the first.

    int lock_record();
    int lock_file();
    int unlock();

    // Memo texts --------------------------------------------------------------

    // The text whose first block is the number in `number_text` (normally
    // field_text of a memo field), at most 63,999 bytes of it; "" for 0, a
    // blank field or a block beyond the file, and (memo_missing, read) when
    // it cannot be read. Valid until the next read_memo or close.
    const char* read_memo(const char* number_text);
    // The same text whole, however long, into `text`; 0 when it cannot be
    // read (memo_missing, read).
    int read_whole_memo(const char* number_text, std::string& text);
    // Stores the text as field i's memo text: in place when it fits the one
    // block the field has, else in fresh blocks (the record lock or the table
    // lock is needed then). Holds the memo header lock while it works.
    int write_memo(int i, const char* text);

    // Sorting, seeking, locating --------------------------------------------

    // Sorts the records by the key expression (field names joined by '+'; an
    // unknown name ends the key there): in place, or with `out_path` into
    // that file (created or replaced), which gets the header unchanged, the
    // sorted records and, with memo fields, a memo file of its own holding
    // their texts; the table itself then stays as it is. A key field of
    // type C (and the others that are not numeric) gives its stored bytes up
    // to its first NUL; with SET_HUN_CMP "1" they are folded (oem_fold_table
    // for OEM tables, ansi_fold_table otherwise) before they are compared as
    // unsigned bytes. A numeric field (N, F) gives its value, blank ones
    // first. Records of equal keys keep their order; deleted records sort
    // like the others. Takes the table lock; at most sort_key_fields key
    // fields, together narrower than sort_key_width bytes. 1 also for an
    // empty table; 0 when the key, the lock, the memory or a read or write
    // fails, and then the table is as it was. An output whose table or memo
    // file is the table's own by any name is refused.
    int sort(const char* expression, const char* out_path = nullptr);
    // The fields that seek compares, a list of field numbers ended by -1;
    // borrowed, not copied. Returns the list.
    const int* set_key_fields(const int* list);
    // Bisection on a table sorted by the key fields, comparing as sort
    // orders (the same SET_HUN_CMP, numeric fields by value) the key, taken
    // as the key fields' texts put together in their widths and stored as
    // they are, with each record's key fields: whole, or with `partial`
    // only as far as the key's strlen(key) bytes reach (a numeric field
    // that they reach into whole). Of the records that compare equal, the
    // first whose bytes are the key's (folded or not) is the one found. On
    // success it is current and the result is the record number where the
    // bisection met a match; 0 when nothing matches (the cursor is on the
    // last record looked at), for an empty table and without key fields (the
    // cursor stays then).
    std::int32_t seek(const char* key, int partial = 0);
    // From the current record on, the first whose field of that name holds
    // exactly `value` (trailing spaces included); 1 with it current, else 0
    // with the cursor on the last visible record. A numeric field (N, F) is
    // never searched: 0 without moving. A name that is no field compares "".
    int locate(const char* name, const char* value);

    // Export ------------------------------------------------------------------
    // Both take the table lock, create or replace the output, and put the
    // cursor back; 0 when the lock, the output or a read or write fails (the
    // table is never changed). An output that is the table's own file or memo
    // file is refused. On a table that this process may only read, where the
    // system gives no lock, they read it as any reader does, each record
    // refused while another handle holds it (so do the copies and a sort
    // into another file).

    // An HTML page of one table: the title, the output path as its caption,
    // a heading row (the texts of `headings`, one per field in field order,
    // borrowed; empty cells without it), and one row per visible record that
    // is not deleted, with every field's text (a blank one as &nbsp;; a memo
    // field's whole memo text, its line breaks as <br>). Every text is
    // written so that a browser shows it as it is stored, markup characters
    // included.
    int export_html(const char* out_path, const char* title, List* headings = nullptr);
    // One line per visible record: its stored bytes without the deletion
    // flag, then CR LF.
    int export_text(const char* out_path);

    // Copies and appending ----------------------------------------------------

    // Room that out_name needs beyond the table's path: ten digits and a NUL.
    static constexpr std::size_t copy_name_extra = 11;
    // An empty table with the same fields and the same header bytes 12-31
    // (the language byte among them) under the first free name of `path`
    // followed by a number (from field_count on), which is written into
    // out_name (`out_size` bytes). With memo fields the copy's memo file is
    // that name with its last character replaced by T; when such a file
    // exists (another copy's), nothing is made. 1 on success; 0 when the
    // lock can't be had, the name does not fit out_name or the copy can't be
    // made (then nothing is left of it). out_name holds the name found, or ""
    // when none was.
    int copy_structure(char* out_name, std::size_t out_size);
    // The same copy, holding the visible live records, each with its bytes
    // as they are and its memo texts in the copy's memo file; the table is
    // not changed. 0 when any part fails, and then no copy is left.
    int pack_copy(char* out_name, std::size_t out_size);
    // Appends the records of the table at source_path, field by field of the
    // same name (memo texts included; an empty value stays blank, the rest
    // put in the field's form), or, when it is no dBase table, one record per
    // line of that text file in the form export_text writes (lines end with
    // LF or CR LF; a shorter line leaves spaces, and blank N, L and D values
    // stay blank). Bytes are copied as they are stored when both tables
    // store the same code page, else converted. Appended records are live.
    // A missing source is created empty and appends nothing. 0 for the
    // table's own path, when a lock can't be had, for a source that begins
    // as a table and does not open as one (not_a_table) or is the table's
    // memo file (refused), for a line longer than a record (long_line), or
    // when reading the source or writing a record fails; then the table is
    // as it was.
    int append_from(const char* source_path);
    // The line (from 1) of a text source that append_from refused.
    std::int64_t failed_line() const { return failed_line_; }

    // The members, public as callers read them. -------------------------------
    int oem;                          // stored text is in the OEM code page
    int wipe_deleted;                 // deleting also overwrites the fields with 0xFE
    int is_open;
    std::unique_ptr<files> table_file;
    std::unique_ptr<files> memo_file;
    std::unique_ptr<List> orders;     // open orders (indexes): always empty
    int active_order;                 // 0: physical order, the only one
    dbase_format::table_header header;
    count16 field_count;
    std::int32_t current;             // 0 only on an empty table just opened
    unsigned char memo_header[dbase_format::memo_header_size];
    std::unique_ptr<unsigned char[]> descriptors;  // field_count x 32 bytes
    std::unique_ptr<char[]> record;   // record_length + 1 bytes
    std::unique_ptr<int[]> offsets;   // field_count + 1; the last repeats the one before
    std::unique_ptr<char[]> blank;    // record_length spaces
    int at_eof;
    int at_bof;
    int file_locked;                  // the held range is the whole table
    std::uint32_t lock_offset;
    std::uint32_t lock_length;        // 0: no lock held
    std::string path;
    std::string memo_path;
    char alias[16];
    std::unique_ptr<char[]> memo_text;  // 1 byte, or 64,000 with memo fields
    int definition_number;            // -1 unless built from a definition
    const int* key_fields;            // borrowed, ended by -1; null: none
    record_filter filter;
    std::vector<std::unique_ptr<char[]>> values;  // one text buffer per field

private:
    friend class detail::whole_table_lock;

    // The end of the table file as it was before appending: what
    // cancel_append and a failed append_from put back.
    struct table_end {
        std::int32_t count = 0;
        std::uint32_t size = 0;
        std::string tail;  // the bytes after the last record, as far as they were kept
    };

    void build(const char* table_path);
    open_failure load_structure();
    void release_structure();
    int create_table(const field_def* fields, int count, const unsigned char* reserved);
    int fail(failure why) {
        failure_ = why;
        return 0;
    }
    // After a walk over the records stopped: a record that could not be
    // read without the table lock was held by another handle (locked), one
    // under it failed (read); else the reason the walk's step gave.
    int walk_failure() {
        if (read_failed_) failure_ = file_locked ? failure::read : failure::locked;
        return 0;
    }
    // Why a lock on the file was refused: another handle holds the bytes
    // (locked), or this handle can take no lock at all, as a handle on a
    // file that this process may only read (read_only).
    static failure lock_refusal(files& file);

    // Reading and writing at a place in a file.
    static bool read_at(files& file, std::int64_t offset, void* bytes, std::uint32_t count);
    static bool write_at(files& file, std::int64_t offset, const void* bytes, std::uint32_t count);
    std::int64_t record_offset(std::int64_t k) const;
    std::int64_t read_record(std::int32_t k, char* buffer);
    // A write into the table file, which the cache follows.
    bool write_table(std::int64_t offset, const void* bytes, std::uint32_t count);
    // The table file's size (INVALID_FILE_SIZE when it cannot be had).
    std::uint32_t table_size();
    // The count, the size and up to `most` bytes after the last record;
    // false when they cannot be read or the count is negative.
    bool remember_end(table_end& end, std::size_t most);
    bool restore_end(const table_end& end);

    // The moves, without clearing read_failed_ (the public ones do).
    bool step(int d);
    void skip_by(int n);
    void move_to(std::int32_t k);
    void move_bottom();
    bool visible();
    bool may_write() const;

    int field_width(int i) const;
    // Whether a memo text may be written: the memo file is there and open
    // for writing (else fails with the reason).
    bool memo_writable();
    // The first block that a fresh text may take, from the memo header just
    // read: past block 1, which is written now when it is still to come,
    // and past the file's end, where other software left a header behind.
    bool first_free_block(std::uint32_t& next);
    bool write_new_blocks(int i, const std::string& stored);
    // The stored bytes of the memo text that the number text names, up to
    // its end mark, at most `limit` of them, appended to `out`; false (with
    // the reason) when it could not be read to its end.
    bool stored_memo(const char* number_text, std::size_t limit, std::string& out);

    // The parts of the whole-table operations.
    // The folding table that sort and seek compare with: none unless
    // SET_HUN_CMP is "1", else the one of the stored code page.
    const unsigned char* fold_table() const;
    bool sorted_records_written(const char* records, const detail::record_order& order, const char* out_path,
                                const std::string& header_bytes);
    int make_structure_copy(char* out_name, std::size_t out_size, std::string& name);
    bool copy_live_records(dbf& copy);
    bool append_records_of(dbf& source);
    bool append_lines_of(files& text);

    // While the table lock is held: the table's bytes as read or written,
    // and whether header.record_count is the count on disk.
    detail::record_cache cache_;
    bool count_known_ = false;
    bool size_known_ = false;  // size_ is the file's size (under the table lock)
    std::uint32_t size_ = 0;
    open_failure open_failure_ = open_failure::none;
    failure failure_ = failure::none;
    std::int64_t failed_line_ = 0;
    bool memo_missing_ = false;
    bool writable_ = false;                 // opened for writing
    bool appended_known_ = false;           // appended_ is what cancel_append puts back
    table_end appended_;
    int read_failed_ = 0;
    std::int32_t loaded_ = 0;               // the record whose bytes the buffer holds
    std::unique_ptr<char[]> step_buffer_;   // a record read before it becomes current
    std::unique_ptr<char[]> record_text_;   // record_text's result
};

}  // namespace velkor
