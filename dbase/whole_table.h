// How the whole-table operations (sorting, export, copies, appending) hold
// their table: under the table lock from start to end, released on every
// path, with the cursor put back on the record it was on (or, by choice,
// left where the work ended).
//
// Part of the engine, not of its interface.
#pragma once
#include <cstdint>

#include "dbase/dbf.h"

namespace velkor::detail {

class whole_table_lock {
public:
    enum use { writes, only_reads };

    // Takes the table lock; held() tells whether it was had. An operation
    // that only reads goes ahead without it on a table where this process
    // can take no lock at all (one it may only read, on POSIX): it reads as
    // every reader does, each record refused while another handle holds it.
    explicit whole_table_lock(dbf& table, use how = writes);
    // Puts the cursor back (unless keep_cursor) and releases the lock.
    ~whole_table_lock();
    whole_table_lock(const whole_table_lock&) = delete;
    whole_table_lock& operator=(const whole_table_lock&) = delete;

    bool held() const { return held_; }
    void keep_cursor() { restore_ = false; }

private:
    dbf& table_;
    std::int32_t current_;
    int at_eof_, at_bof_;
    bool locked_;
    bool held_;
    bool restore_ = true;
};

// Makes each visible record of the table current in turn, from the first,
// and calls visit() on it; false as soon as visit() returns false or a
// record could not be read (a walk must not stand still before it).
template <class Visit>
bool each_visible_record(dbf& table, Visit visit) {
    table.go_top();
    while (!table.is_eof()) {
        if (table.read_failed() || !visit()) return false;
        table.skip(1);
    }
    return !table.read_failed();
}

}  // namespace velkor::detail
