// The file that a whole-table operation writes (a sorted copy, an HTML page,
// a text export): created or replaced, written through a buffer, and every
// failure kept until the end, so that the operation can say whether the
// file holds all it should. A file that does not is removed: half a page or
// half a sorted table is worse than none.
//
// The table's own table and memo files are never outputs: replacing them
// would empty the table the operation is reading.
//
// Part of the engine, not of its interface.
#pragma once
#include <string>
#include <string_view>

#include "dbase/dbf.h"
#include "fileio/files.h"

namespace velkor::detail {

class output_file {
public:
    // Creates (or empties) the file at `path`, read and write, others may
    // read and write.
    output_file(const dbf& table, const char* path);
    // Removes the file unless finish() succeeded.
    ~output_file();
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    // Whether the path names the table's own table or memo file, by any name.
    static bool is_table_file(const dbf& table, const char* path);

    bool opened() const { return file_.handle != nullptr; }
    // Why it did not open: the table's own file (refused), a read-only file
    // (read_only), or another reason (write).
    dbf::failure refusal() const { return refusal_; }
    void write(std::string_view bytes);
    // Writes what is left, then these bytes over the file's first ones (a
    // header that is known only at the end). Nothing may be written after.
    void write_at_start(std::string_view bytes);
    // Writes what is left and closes the file; true when every byte was
    // written, else the file is removed.
    bool finish();

private:
    void flush();
    void put(std::string_view bytes);

    files file_;
    std::string buffer_;
    bool failed_ = false;
    dbf::failure refusal_ = dbf::failure::none;
};

}  // namespace velkor::detail
