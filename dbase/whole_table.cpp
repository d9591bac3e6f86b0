#include "dbase/whole_table.h"

namespace velkor::detail {

whole_table_lock::whole_table_lock(dbf& table)
    : table_(table),
      current_(table.current),
      at_eof_(table.at_eof),
      at_bof_(table.at_bof),
      held_(table.is_open && table.lock_file() == 1) {}

whole_table_lock::~whole_table_lock() {
    if (!held_) return;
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
    table_.unlock();
}

}  // namespace velkor::detail
