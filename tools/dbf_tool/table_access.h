// Getting at a table that other processes may hold: opening it, taking
// locks and reading records, each tried again while another process's lock
// or open handle is in the way, until a deadline.
#pragma once
#include <chrono>
#include <string>

#include "dbase/dbf.h"

namespace velkor::dbf_tool {

enum class access { ok, busy, not_a_table, no_file, read_only_table, read_only_memo };

class deadline {
public:
    explicit deadline(double seconds);
    // Waits a moment and says whether there is time left for another try.
    bool another_try();

private:
    std::chrono::steady_clock::time_point end_;
};

// Opens the table, for reading (sharing the file with writers when they
// have it open) or for writing. Says why when it does not open: a table
// or memo file that may only be read is said at once, never waited for.
access open_table(dbf& table, bool writable, deadline& time);

// Tries `attempt` (true: done) until it succeeds or time runs out.
template <class Attempt>
bool keep_trying(deadline& time, Attempt attempt) {
    while (!attempt())
        if (!time.another_try()) return false;
    return true;
}

// Whether a file can be opened at the path (it exists and may be read).
bool file_exists(const std::string& path);

}  // namespace velkor::dbf_tool
