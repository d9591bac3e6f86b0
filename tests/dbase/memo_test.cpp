// Memo texts: where they go in the memo file, reading them back, and the
// memo file's name.
#include <filesystem>

#include "dbase/dbf.h"
#include "dbase/memo_name.h"
#include "platform/w1250.h"
#include "tests/dbase/dbf_test_support.h"
#include "tests/support/file_faults.h"

namespace velkor {
namespace {

using test::le32;
using test::zeros;

class Memo : public test::DbfTest {
protected:
    void SetUp() override {
        DbfTest::SetUp();
        setting_by_index(SET_OEMTOANSI, "0");
        p = create("m.dbf", test::memo_fields());
        table = std::make_unique<dbf>(p.c_str());
        ASSERT_EQ(table->open(1), 1);
        append_rows(*table, {{"one"}});
        ASSERT_EQ(table->lock_record(), 1);
    }
    std::uint32_t next_free_block() { return static_cast<unsigned char>(file_bytes("m.dbt")[0]); }
    std::string memo_at(std::size_t offset, std::size_t count) { return file_bytes("m.dbt").substr(offset, count); }

    static constexpr int note = 4;
    std::string p;
    std::unique_ptr<dbf> table;
};

TEST_F(Memo, TextsTakeBlocksFromTheMemoHeader) {
    struct write_case {
        const char* what;
        std::size_t length;
        const char* field;        // the field afterwards
        std::size_t offset;       // where the text lands
        std::uint32_t next_free;  // next_free_block afterwards
    };
    const write_case cases[] = {
        {"the first text goes to block 2", 100, "         2", 1024, 3},
        {"a shorter one in place", 50, "         2", 1024, 3},
        {"200 bytes still in place", 200, "         2", 1024, 3},
        {"600 bytes take blocks 3 and 4", 600, "         3", 1536, 5},
        {"511 bytes never go in place", 511, "         5", 2560, 7},
        {"510 bytes fit one block, in place", 510, "         5", 2560, 7},
    };
    char letter = 'a';
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text(c.length, letter++);
        ASSERT_EQ(table->write_memo(note, text.c_str()), 1);
        EXPECT_STREQ(table->field_text(note), c.field);
        EXPECT_EQ(memo_at(c.offset, c.length + 2), text + "\x1A\x1A");
        EXPECT_EQ(next_free_block(), c.next_free);
        EXPECT_EQ(table->read_memo(table->field_text(note)), text);
    }
    // The field on disk names the block as well (seen once the record lock
    // is gone: on POSIX locked bytes cannot be read through other handles).
    table->unlock();
    dbf again(p.c_str());
    ASSERT_EQ(again.open(1), 1);  // a read-only open would keep `table` from writing
    EXPECT_EQ(std::string(again.read_memo(again.field_text(note))), std::string(510, 'f'));
    // The 16 bytes after next_free_block stay as created.
    EXPECT_EQ(test::hex(memo_at(4, 16)), test::hex(zeros(12) + "\x03" + zeros(3)));
    EXPECT_EQ(memo_at(512, 512), zeros(512));
}

TEST_F(Memo, AShorterRewriteHidesTheOldTail) {
    ASSERT_EQ(table->write_memo(note, std::string(300, 'x').c_str()), 1);
    ASSERT_EQ(table->write_memo(note, "short"), 1);
    EXPECT_EQ(memo_at(1024, 10), "short\x1A\x1Axxx");
    EXPECT_STREQ(table->read_memo(table->field_text(note)), "short");
}

TEST_F(Memo, ReadingStopsAtTheEndMarksAndTheLimit) {
    ASSERT_EQ(table->write_memo(note, std::string(70000, 'L').c_str()), 1);
    EXPECT_EQ(std::string(table->read_memo(table->field_text(note))), std::string(63999, 'L'));

    // Block 200 onwards, written by hand: a NUL ends the text, and so does
    // the end of the file.
    std::string memo = file_bytes("m.dbt");
    memo.resize(200 * 512);
    memo += std::string("ab\0cd\x1A", 6) + zeros(506) + "tail without a mark";
    put_file("m.dbt", memo);
    EXPECT_STREQ(table->read_memo("       200"), "ab");
    EXPECT_STREQ(table->read_memo("201"), "tail without a mark");
    for (const char* none : {"          ", "0", "", "-3", "abc", "99999", "9999999999"}) {
        SCOPED_TRACE(none);
        EXPECT_STREQ(table->read_memo(none), "");
    }
}

TEST_F(Memo, AnEmptyFieldIsReadWithoutTouchingTheFile) {
    platform::faulty_file_system counting;
    platform::scoped_file_system use(counting);
    EXPECT_STREQ(table->read_memo(table->field_text(note)), "");
    EXPECT_STREQ(table->read_memo("0"), "");
    EXPECT_EQ(counting.reads.calls + counting.seeks.calls, 0);
}

TEST_F(Memo, FreshBlocksNeedTheRecordLock) {
    table->unlock();
    const std::string before = file_bytes("m.dbt");
    EXPECT_EQ(table->write_memo(note, "text"), 0);
    EXPECT_STREQ(table->field_text(note), "          ");
    // Only the zeros of block 1 were written; the header is as it was.
    EXPECT_EQ(memo_at(0, 20), before.substr(0, 20));
    EXPECT_EQ(memo_at(512, 512), zeros(512));

    // A text in place needs only the memo header lock.
    ASSERT_EQ(table->lock_record(), 1);
    ASSERT_EQ(table->write_memo(note, "first"), 1);
    table->unlock();
    EXPECT_EQ(table->write_memo(note, "again"), 1);
    EXPECT_STREQ(table->read_memo(table->field_text(note)), "again");
    EXPECT_EQ(table->write_memo(-1, "x"), 0);
    EXPECT_EQ(table->write_memo(5, "x"), 0);
}

TEST_F(Memo, AnotherWriterHoldingTheMemoHeaderMakesItFail) {
    files other(table->memo_path.c_str(), 0);
    ASSERT_EQ(other.open(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0), 1);
    ASSERT_EQ(other.lock(0, 512), 1);
    EXPECT_EQ(table->write_memo(note, "text"), 0);
    other.unlock(0, 512);
    EXPECT_EQ(table->write_memo(note, "text"), 1);
}

TEST_F(Memo, OemTextsAreStoredInTheDosCodePage) {
    table->oem = 1;
    const char* text = "Árvíztűrő tükörfúrógép"_w1250;
    ASSERT_EQ(table->write_memo(note, text), 1);
    EXPECT_EQ(test::hex(memo_at(1024, 4)), "B5 72 76 A1");
    EXPECT_STREQ(table->read_memo(table->field_text(note)), text);
}

TEST_F(Memo, HeadersOfOtherProgramsDoNotReuseBlocks) {
    // A text at block 1 and a header that still says 2, as a careless
    // writer might leave them: the new text goes after the file's end.
    std::string memo = le32(2) + zeros(508) + std::string(700, 'o') + "\x1A\x1A";
    put_file("m.dbt", memo);
    ASSERT_EQ(table->write_memo(note, "new"), 1);
    EXPECT_STREQ(table->field_text(note), "         3");
    EXPECT_EQ(memo_at(512, 702), std::string(700, 'o') + "\x1A\x1A");
    EXPECT_EQ(memo_at(1536, 5), "new\x1A\x1A");
}

TEST(MemoName, TheLetterCaseFollowsTheTable) {
    EXPECT_EQ(detail::memo_path_of("x.dbf"), "x.dbt");
    EXPECT_EQ(detail::memo_path_of("DATA\\X.DBF"), "DATA\\X.DBT");
    EXPECT_EQ(detail::memo_path_of("x.db1"), "x.dbT");
    EXPECT_EQ(detail::memo_path_of(""), "");
}

TEST_F(Memo, AMemoFileIsFoundInAnyLetterCase) {
    // A table whose memo file another program named in lower case.
    table.reset();
    std::filesystem::rename(dir.path() / "m.dbf", dir.path() / "PEER.DBF");
    std::filesystem::rename(dir.path() / "m.dbt", dir.path() / "peer.dbt");
    {
        const std::string peer = path("PEER.DBF");
        dbf upper(peer.c_str());
        ASSERT_EQ(upper.open(1), 1);
#ifndef _WIN32
        EXPECT_EQ(upper.memo_path, path("peer.dbt"));  // Windows opens it under either name
#endif
        append_rows(upper, {{"two", "", "", "", "text"}});
        EXPECT_STREQ(upper.read_memo(upper.field_text(note)), "text");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "PEER.DBT") &&
                 !std::filesystem::equivalent(dir.path() / "PEER.DBT", dir.path() / "peer.dbt"));
    // A new memo file takes the case of the table's name.
    create("lower.dbf", test::memo_fields());
    create("UPPER.DBF", test::memo_fields());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "lower.dbt"));
    bool upper_found = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        upper_found |= entry.path().filename() == "UPPER.DBT";
    EXPECT_TRUE(upper_found);
}

// Only create makes a memo file. Without it the table opens for what
// needs no memo text; every text read or written fails, saying why.
TEST_F(Memo, AMissingMemoFileIsNeverCreated) {
    ASSERT_EQ(table->write_memo(note, "text"), 1);
    table.reset();
    std::filesystem::remove(dir.path() / "m.dbt");
    for (int writable : {0, 1}) {
        SCOPED_TRACE(writable);
        dbf again(p.c_str());
        ASSERT_EQ(again.open(writable), 1);
        EXPECT_TRUE(again.memo_missing());
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "m.dbt"));
        EXPECT_STREQ(again.field_text(0), "one       ");
        EXPECT_STREQ(again.read_memo(again.field_text(note)), "");
        EXPECT_EQ(again.last_failure(), dbf::failure::memo_missing);
        std::string text = "old";
        EXPECT_EQ(again.read_whole_memo(again.field_text(note), text), 0);
        EXPECT_EQ(text, "");
        // A field without a text needs no memo file.
        EXPECT_EQ(again.read_whole_memo("          ", text), 1);
        if (writable) {
            ASSERT_EQ(again.lock_record(), 1);
            EXPECT_EQ(again.write_memo(note, "new"), 0);
            EXPECT_EQ(again.last_failure(), dbf::failure::memo_missing);
            const int fields[] = {note};
            const char* texts[] = {"new"};
            EXPECT_EQ(again.write_record_with_memos(fields, texts, 1), 0);
            EXPECT_EQ(again.last_failure(), dbf::failure::memo_missing);
            // The rest of the record can still be written.
            again.put_field(0, "changed");
            EXPECT_EQ(again.write_record(), 1);
            again.unlock();
        }
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "m.dbt"));
    }
}

// Texts of any length read whole; read_memo keeps to its buffer.
TEST_F(Memo, WholeTextsOfAnyLength) {
    const std::string text(100003, 'w');
    ASSERT_EQ(table->write_memo(note, text.c_str()), 1);
    std::string whole;
    ASSERT_EQ(table->read_whole_memo(table->field_text(note), whole), 1);
    EXPECT_EQ(whole, text);
    EXPECT_EQ(std::string(table->read_memo(table->field_text(note))), text.substr(0, 63999));
}

// A record and its memo texts go together or not at all. While another
// handle holds the memo header nothing at all is written, and the reason
// is a lock, for the caller to try again.
TEST_F(Memo, ARecordWithItsMemoTextsAllOrNothing) {
    ASSERT_EQ(table->write_memo(note, "short"), 1);  // in place from now on
    table->unlock();
    const std::string two = create("two.dbf", {{"NAME", 'C', 10, 0, nullptr}, {"A", 'M', 10, 0, nullptr},
                                               {"B", 'M', 10, 0, nullptr}});
    dbf t(two.c_str());
    ASSERT_EQ(t.open(1), 1);
    append_rows(t, {{"x", "old a", ""}});
    ASSERT_EQ(t.lock_record(), 1);
    const std::string table_before = file_bytes("two.dbf"), memo_before = file_bytes("two.dbt");

    dbf other(two.c_str());
    ASSERT_EQ(other.open(1), 1);
    ASSERT_EQ(other.memo_file->lock(0, 512), 1);
    const int both[] = {1, 2};
    const char* texts[] = {"new a", "new b, which takes a block"};
    t.put_field(0, "changed");
    EXPECT_EQ(t.write_record_with_memos(both, texts, 2), 0);
    EXPECT_EQ(t.last_failure(), dbf::failure::locked);
    EXPECT_EQ(file_bytes("two.dbf"), table_before);
    EXPECT_EQ(file_bytes("two.dbt"), memo_before);
    other.memo_file->unlock(0, 512);

    // A write that fails half-way puts back what it wrote: the in-place
    // text, the record, the memo header.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        platform::faulty_file_system faults;
        faults.writes.fail_at = n;
        {
            platform::scoped_file_system use(faults);
            EXPECT_EQ(t.write_record_with_memos(both, texts, 2), 0);
        }
        EXPECT_EQ(t.last_failure(), dbf::failure::write);
        EXPECT_EQ(file_bytes("two.dbf"), table_before);
        // Fresh blocks beyond next_free_block may hold a text: nothing
        // refers to them.
        EXPECT_EQ(file_bytes("two.dbt").substr(0, memo_before.size()), memo_before);
        EXPECT_STREQ(t.field_text(0), "changed   ");  // the buffer keeps the caller's changes
    }
    ASSERT_EQ(t.write_record_with_memos(both, texts, 2), 1);
    t.unlock();
    EXPECT_EQ(test::column(t, 0), (std::vector<std::string>{"changed"}));
    EXPECT_EQ(test::column(t, 1), (std::vector<std::string>{"new a"}));
    EXPECT_EQ(test::column(t, 2), (std::vector<std::string>{"new b, which takes a block"}));
    // Without the record's lock nothing is written.
    t.go_to(1);
    EXPECT_EQ(t.write_record_with_memos(both, texts, 2), 0);
    EXPECT_EQ(t.last_failure(), dbf::failure::lock_held);
}

}  // namespace
}  // namespace velkor
