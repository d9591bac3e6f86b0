// Several processes writing one table at once (tests/dbase/worker): every
// record is there once and untorn, the count matches the file, and no two
// memo texts share a block.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <thread>

#include "dbase/dbf.h"
#include "tests/dbase/dbf_test_support.h"
#include "tests/dbase/worker/worker_texts.h"

namespace velkor {
namespace {

// Under Wine every process start is slow; the Windows build runs fewer.
#ifdef _WIN32
constexpr int processes = 2;
constexpr int records_each = 200;
#else
constexpr int processes = 8;
constexpr int records_each = 2000;
#endif

class Concurrency : public test::DbfTest {
protected:
    // Runs the worker once per argument list, all at once, and returns their
    // exit statuses.
    static std::vector<int> run_workers(const std::vector<std::string>& arguments) {
        // Sized before any thread starts, so each thread writes its own element and nothing
        // reallocates under it. An element keeps -1 until its command has returned.
        std::vector<int> statuses(arguments.size(), -1);
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            // i is copied because the loop goes on changing it. The captured references stay valid
            // because the threads are joined before the function returns. std::system waits for
            // its command, hence one thread per worker.
            threads.emplace_back([&, i] {
                std::string command = std::string(VELKOR_DBF_WORKER) + " " + arguments[i];
#ifdef _WIN32
                command = "\"" + command + "\"";  // cmd /c takes the outer quotes away
#endif
                statuses[i] = std::system(command.c_str());
            });
        }
        for (auto& t : threads) t.join();
        return statuses;
    }
};

TEST_F(Concurrency, AppendsFromSeveralProcesses) {
    const std::string p = create("many.dbf", {{"ID", 'N', 3, 0, nullptr}, {"SEQ", 'N', 6, 0, nullptr},
                                              {"PAYLOAD", 'C', 40, 0, nullptr}});
    std::vector<std::string> arguments;
    for (int id = 1; id <= processes; ++id)
        arguments.push_back("append " + p + " " + std::to_string(id) + " " + std::to_string(records_each));
    for (int status : run_workers(arguments)) EXPECT_EQ(status, 0);

    dbf table(p.c_str());
    ASSERT_EQ(table.open(0), 1);
    const std::int32_t total = processes * records_each;
    EXPECT_EQ(table.record_count(), total);
    // The length is checked apart from the stored count: header plus total records exactly, so a
    // lost append and stray trailing bytes both show.
    EXPECT_EQ(file_bytes("many.dbf").size(), static_cast<std::size_t>(table.header.header_length) +
                                                 static_cast<std::size_t>(total) * table.record_length());
    std::set<std::pair<int, int>> seen;
    // Ids start at 1, so element 0 stays unused. The initial 0 means a process's first number must
    // be above 0.
    std::vector<int> last_seq(processes + 1, 0);
    for (table.go_top(); !table.is_eof(); table.skip(1)) {
        const int id = std::atoi(table.field_text(0));
        const int seq = std::atoi(table.field_text(1));
        ASSERT_EQ(table.is_deleted(), 0);
        // The payload is rebuilt from the id and number read in the same record, so a record mixed
        // from two writers does not match.
        ASSERT_EQ(std::string(table.field_text(2)), test::worker_payload(id, seq))
            << "record " << table.record_number();
        ASSERT_TRUE(seen.insert({id, seq}).second) << id << "/" << seq << " twice";
        // Each process appends its records in order.
        ASSERT_GT(seq, last_seq[static_cast<std::size_t>(id)]);
        last_seq[static_cast<std::size_t>(id)] = seq;
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(total));
}

TEST_F(Concurrency, MemoTextsFromSeveralProcesses) {
    setting_by_index(SET_OEMTOANSI, "0");
    const std::string p = create("memos.dbf", test::memo_fields());
    {
        dbf table(p.c_str());
        ASSERT_EQ(table.open(1), 1);
        // One record per worker, with the memo field left blank. The enclosing block destroys this
        // table object before the workers start.
        std::vector<std::vector<std::string>> rows(processes, std::vector<std::string>{"r"});
        append_rows(table, rows);
    }
    const int texts_each = records_each / 20;
    std::vector<std::string> arguments;
    for (int r = 1; r <= processes; ++r)
        arguments.push_back("memo " + p + " " + std::to_string(r) + " " + std::to_string(texts_each));
    for (int status : run_workers(arguments)) EXPECT_EQ(status, 0);

    dbf table(p.c_str());
    ASSERT_EQ(table.open(0), 1);
    const std::string memo = file_bytes("memos.dbt");
    // The number is read from three bytes, lowest first: 05 01 00 gives 5 + 256 = 261. The casts
    // keep a byte above 127 from being sign-extended.
    const std::uint32_t next_free = static_cast<unsigned char>(memo[0]) | static_cast<unsigned char>(memo[1]) << 8 |
                                    static_cast<unsigned char>(memo[2]) << 16;
    std::vector<std::pair<long, long>> blocks;  // [first, end) of each record's text
    for (int r = 1; r <= processes; ++r) {
        SCOPED_TRACE(r);
        table.go_to(r);
        // Only the text numbered texts_each is expected in the record, 100 where records_each is
        // 2000.
        const std::string expected = test::worker_memo(r, texts_each);
        EXPECT_EQ(std::string(table.read_memo(table.field_text(4))), expected);
        const long first = std::atol(table.field_text(4));
        // Blocks of 512 bytes, counting two end bytes after the text: 510 characters give 511 /
        // 512 + 1 = 1 block, 511 give 512 / 512 + 1 = 2.
        blocks.push_back({first, first + static_cast<long>((expected.size() + 1) / 512 + 1)});
    }
    // Once sorted by first block, comparing neighbours is enough to rule out an overlap between
    // any two texts.
    std::sort(blocks.begin(), blocks.end());
    for (std::size_t i = 1; i < blocks.size(); ++i)
        EXPECT_LE(blocks[i - 1].second, blocks[i].first) << "two texts share a block";
    EXPECT_LE(blocks.back().second, static_cast<long>(next_free));
    // Block 0 holds the next-free number read above; texts are expected from block 2 on.
    EXPECT_GE(blocks.front().first, 2);
}

}  // namespace
}  // namespace velkor
