#include "dbase/whole_table.h"

namespace velkor::detail {

whole_table_lock::whole_table_lock(dbf& table, use how)
    : table_(table),
      current_(table.current),
      at_eof_(table.at_eof),
      at_bof_(table.at_bof),
      locked_(table.is_open && table.lock_file() == 1),
      held_(locked_ || (how == only_reads && table.is_open && table.last_failure() == dbf::failure::read_only)) {}

whole_table_lock::~whole_table_lock() {
    if (!held_) return;
    const dbf::failure why = table_.failure_;
    if (restore_) {
        table_.go_to(current_);
        // An empty table just opened stands before its first record, where
        // no move leads back.
        if (current_ == 0 && table_.record_count() == 0) {
            table_.current = table_.loaded_ = 0;
            table_.at_eof = at_eof_;
            table_.at_bof = at_bof_;
        }
    }
    if (locked_) table_.unlock();
    table_.failure_ = why;
}

}  // namespace velkor::detail
