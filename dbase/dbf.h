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
// or thrown. Texts are Windows-1250; with `oem` set the stored text is in the
// DOS code page 852 and is converted at every field and memo operation.
// Texts returned live in the object's (or the engine's) buffers until the
// same operation runs again.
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
    // On success the first visible record is current. 1 also when already
    // open; 0 on failure, with the files closed again.
    int open(int writable);
    // Why the last open failed, for callers that tell a table that is not
    // one from a table that another process holds for a moment.
    enum class open_failure {
        none,
        table_file,   // the file did not open (no access, or another handle's sharing)
        unreadable,   // its header could not be read (locked by another handle)
        not_a_table,  // too short, another version, or a header that does not fit the file
        memo_file,    // the memo file did not open
    };
    open_failure why_not_open() const { return open_failure_; }
    // Creates the table from its definition when no file is at the path,
    // then open(1).
    int open_or_create();
    // Writes a new empty table at the path (and its memo file when a field
    // has type 'M'), replacing what is there; `count` field definitions, 1 to
    // 127. Widths are not checked: one beyond the open limits gives a table
    // that never opens. Tells log_message. The object stays unopened.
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
    // 'C' cut or padded with spaces, 'N' rendered in its width and decimals,
    // 'D' eight digits when they give a real date (else spaces), 'L' T or F.
    // 0 when i is out of range.
    int put_field(int i, const char* text);
    // The record without its deletion flag.
    const char* record_text();
    // Replaces the whole record buffer, deletion flag included.
    int set_record_text(const char* text);

    // Adds a blank record after the last one and makes it current (the
    // table lock is needed).
    int append_blank();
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

    // Locks -------------------------------------------------------------------
    // One range at a time; a second lock attempt fails and keeps the first.

    int lock_record();
    int lock_file();
    int unlock();

    // Memo texts --------------------------------------------------------------

    // The text whose first block is the number in `number_text` (normally
    // field_text of a memo field); "" for 0, a blank field or a block beyond
    // the file. Valid until the next read_memo or close.
    const char* read_memo(const char* number_text);
    // Stores the text as field i's memo text: in place when it fits the one
    // block the field has, else in fresh blocks (the record lock or the table
    // lock is needed then). Holds the memo header lock while it works.
    int write_memo(int i, const char* text);

    // Sorting, seeking, locating --------------------------------------------

    // Sorts the records by the key expression (field names joined by '+'; an
    // unknown name ends the key there): in place, or with `out_path` into
    // that file (created or replaced), which gets the header unchanged and
    // the sorted records; the table itself then stays as it is. The key is
    // each key field's stored bytes up to its first NUL; with SET_HUN_CMP "1"
    // they are folded (oem_fold_table for OEM tables, ansi_fold_table
    // otherwise) before they are compared as unsigned bytes. Equal keys come
    // in no particular order; deleted records sort like the others; memo
    // fields keep their block numbers. Takes the table lock; at most 63 key
    // fields, together narrower than 255 bytes. 1 also for an empty table;
    // 0 when the key, the lock, the memory or a read or write fails, and
    // then the table is as it was. An output that is the table's own file
    // or memo file is refused.
    int sort(const char* expression, const char* out_path = nullptr);
    // The fields that seek compares, a list of field numbers ended by -1;
    // borrowed, not copied. Returns the list.
    const int* set_key_fields(const int* list);
    // Bisection on a table sorted by the key fields, comparing the key with
    // the key fields' texts put together (bytes, no folding): whole, or with
    // `partial` only its first strlen(key) bytes. On success the first
    // matching record is current and the result is the record number where
    // the search met a match; 0 when nothing matches (the cursor is on the
    // last record looked at), for an empty table and without key fields
    // (the cursor stays then).
    std::int32_t seek(const char* key, int partial = 0);
    // From the current record on, the first whose field of that name holds
    // exactly `value` (trailing spaces included); 1 with it current, else 0
    // with the cursor on the last visible record. A numeric field is never
    // searched: 0 without moving. A name that is no field compares "".
    int locate(const char* name, const char* value);

    // Export ------------------------------------------------------------------
    // Both take the table lock, create or replace the output, and put the
    // cursor back; 0 when the lock, the output or a read or write fails (the
    // table is never changed). An output that is the table's own file or memo
    // file is refused.

    // An HTML page of one table: the title, the output path as its caption,
    // a heading row (the texts of `headings`, one per field in field order,
    // borrowed; empty cells without it), and one row per visible record that
    // is not deleted, with every field's text (a blank one as &nbsp;).
    // Every text is written so that a browser shows it as it is stored,
    // markup characters included.
    int export_html(const char* out_path, const char* title, List* headings = nullptr);
    // One line per visible record: its stored bytes without the deletion
    // flag, then CR LF.
    int export_text(const char* out_path);

    // Copies and appending ----------------------------------------------------

    // Room that out_name needs beyond the table's path: ten digits and a NUL.
    static constexpr std::size_t copy_name_extra = 11;
    // An empty table with the same fields under the first free name of
    // `path` followed by a number (from field_count on), which is written
    // into out_name (`out_size` bytes). With memo fields the copy's memo file
    // is that name with its last character replaced by T; when such a file
    // exists (another copy's), nothing is made. 1 on success; 0 when the
    // lock can't be had, the name does not fit out_name or the copy can't be
    // made (then nothing is left of it). out_name holds the name found, or ""
    // when none was.
    int copy_structure(char* out_name, std::size_t out_size);
    // The same copy, holding the visible live records with their values
    // normalised and their memo texts; the table is not changed. 0 when any
    // part fails, and then no copy is left.
    int pack_copy(char* out_name, std::size_t out_size);
    // Appends the records of the table at source_path, field by field of the
    // same name (memo texts included), or, when it is no dBase table, one
    // record per line of that text file in the form export_text writes.
    // Bytes are copied without code-page conversion; appended records are
    // live. A missing source is created empty and appends nothing. 0 for the
    // table's own path, when a lock can't be had, or when reading the source
    // or writing a record fails, and then the table's records are as they
    // were.
    int append_from(const char* source_path);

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

    void build(const char* table_path);
    int open_files(int writable);
    open_failure load_structure();
    void release_structure();

    // Reading and writing at a place in a file.
    static bool read_at(files& file, std::int64_t offset, void* bytes, std::uint32_t count);
    static bool write_at(files& file, std::int64_t offset, const void* bytes, std::uint32_t count);
    std::int64_t record_offset(std::int64_t k) const;
    std::int64_t read_record(std::int32_t k, char* buffer);
    // A write into the table file, which the cache follows.
    bool write_table(std::int64_t offset, const void* bytes, std::uint32_t count);

    // The moves, without clearing read_failed_ (the public ones do).
    bool step(int d);
    void skip_by(int n);
    void move_to(std::int32_t k);
    void move_bottom();
    bool visible();
    bool may_write() const;

    int field_width(int i) const;
    bool write_new_blocks(int i, const std::string& stored);
    // The stored bytes of the memo text that the number text names, up to
    // its end mark, at most `limit` of them, appended to `out`; false when a
    // read failed before the text's end.
    bool stored_memo(const char* number_text, std::size_t limit, std::string& out);
    // The whole memo text (in ANSI when `oem` is set), however long: what a
    // copy of the record takes along. False when it could not be read.
    bool whole_memo(const char* number_text, std::string& text);

    // The parts of the whole-table operations.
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
    open_failure open_failure_ = open_failure::none;
    int read_failed_ = 0;
    std::int32_t loaded_ = 0;               // the record whose bytes the buffer holds
    std::unique_ptr<char[]> step_buffer_;   // a record read before it becomes current
    std::unique_ptr<char[]> record_text_;   // record_text's result
};

}  // namespace velkor
