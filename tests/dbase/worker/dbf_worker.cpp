// One of several processes writing to one table at once, for the
// concurrency tests (tests/dbase/concurrency_test.cpp):
//
//   dbf_worker append TABLE ID COUNT
//       appends COUNT records (ID, SEQ 1..COUNT, PAYLOAD of both) under
//       the table lock, taking it afresh for each record;
//   dbf_worker memo TABLE RECORD COUNT
//       writes COUNT memo texts of varying length to field NOTE of RECORD
//       under its record lock, the last one staying.
//
// Locks never wait, so a worker tries again until it has them. Exit status
// 0 when every record or text was written, 1 otherwise.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "dbase/dbf.h"
#include "tests/dbase/worker/worker_texts.h"

namespace {

using namespace velkor;

constexpr auto give_up_after = std::chrono::seconds(120);

// Tries `attempt` until it succeeds or the time is up.
template <class Attempt>
bool persist(Attempt attempt) {
    const auto deadline = std::chrono::steady_clock::now() + give_up_after;
    while (!attempt()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

int fail(const char* what) {
    std::fprintf(stderr, "dbf_worker: %s\n", what);
    return 1;
}

int append(dbf& table, int id, int count) {
    for (int seq = 1; seq <= count; ++seq) {
        if (!persist([&] { return table.lock_file() == 1; })) return fail("no table lock");
        const bool written = table.append_blank() && table.put_field(0, std::to_string(id).c_str()) &&
                             table.put_field(1, std::to_string(seq).c_str()) &&
                             table.put_field(2, test::worker_payload(id, seq).c_str()) && table.write_record();
        table.unlock();
        if (!written) return fail("a record was not written");
    }
    return 0;
}

int write_memos(dbf& table, int record, int count) {
    const int note = table.field_index("NOTE");
    for (int i = 1; i <= count; ++i) {
        const std::string text = test::worker_memo(record, i);
        // Reads of a record locked elsewhere may fail: go there again until
        // the cursor is on it.
        if (!persist([&] {
                table.go_to(record);
                return table.record_number() == record && !table.read_failed() && table.lock_record() == 1;
            }))
            return fail("no record lock");
        const bool written = persist([&] { return table.write_memo(note, text.c_str()) == 1; });
        table.unlock();
        if (!written) return fail("a memo text was not written");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return fail("usage: dbf_worker append|memo TABLE NUMBER COUNT");
    const std::string command = argv[1];
    const int number = std::atoi(argv[3]);
    const int count = std::atoi(argv[4]);
    dbf table(argv[2]);
    // The open reads the header, which the table lock of another worker
    // may keep out of reach for a moment.
    if (!persist([&] { return table.open(1) == 1; })) return fail("the table did not open");
    if (command == "append") return append(table, number, count);
    if (command == "memo") return write_memos(table, number, count);
    return fail("unknown command");
}
