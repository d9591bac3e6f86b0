// Record and table locks between objects, and what the write permission
// test allows.
#include "dbase/dbf.h"
#include "tests/dbase/dbf_test_support.h"

namespace velkor {
namespace {

class Locks : public test::DbfTest {
protected:
    void SetUp() override {
        DbfTest::SetUp();
        p = create("l.dbf", test::plain_fields());
        dbf table(p.c_str());
        ASSERT_EQ(table.open(1), 1);
        append_rows(table, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}});
    }
    std::unique_ptr<dbf> opened() {
        auto t = std::make_unique<dbf>(p.c_str());
        EXPECT_EQ(t->open(1), 1);
        return t;
    }
    std::string p;
};

TEST_F(Locks, OneRangeAtATime) {
    auto a = opened();
    auto b = opened();
    a->go_to(5);
    b->go_to(5);
    ASSERT_EQ(a->lock_record(), 1);
    EXPECT_EQ(a->lock_record(), 0);  // the first lock stays
    EXPECT_EQ(a->lock_file(), 0);
    EXPECT_EQ(a->lock_length, static_cast<std::uint32_t>(a->record_length()));
    EXPECT_EQ(b->lock_record(), 0);
    EXPECT_EQ(b->lock_length, 0u);
    b->go_to(4);
    EXPECT_EQ(b->lock_record(), 1);  // the neighbour is free
    EXPECT_EQ(b->unlock(), 1);
    EXPECT_EQ(b->lock_file(), 0);    // the whole table overlaps record 5
    EXPECT_EQ(a->unlock(), 1);
    EXPECT_EQ(b->lock_file(), 1);
    EXPECT_EQ(a->lock_record(), 0);  // now the table lock keeps every record
    EXPECT_EQ(b->unlock(), 1);
    EXPECT_EQ(a->lock_record(), 1);
}

TEST_F(Locks, ARecordLockAllowsWritingThatRecordOnly) {
    auto t = opened();
    t->go_to(5);
    ASSERT_EQ(t->lock_record(), 1);
    t->skip(1);
    t->put_field(0, "six");
    EXPECT_EQ(t->write_record(), 0);  // the lock covers record 5, not 6
    t->skip(-1);
    t->put_field(0, "five");
    EXPECT_EQ(t->write_record(), 1);
    EXPECT_EQ(t->unlock(), 1);
    EXPECT_EQ(t->write_record(), 0);
    // unlock without a lock: the platform's failure, nothing changes.
    EXPECT_EQ(t->unlock(), 0);
    EXPECT_EQ(t->lock_length, 0u);
    EXPECT_EQ(t->file_locked, 0);
    t->go_to(5);
    EXPECT_STREQ(t->field_text(0), "five      ");
}

TEST_F(Locks, AnEmptyTableLocksTheBytesBeforeItsFirstRecord) {
    const std::string e = create("e.dbf", test::plain_fields());
    dbf table(e.c_str());
    ASSERT_EQ(table.open(1), 1);
    ASSERT_EQ(table.lock_record(), 1);
    const auto header_length = static_cast<std::uint32_t>(table.header.header_length);
    const auto record_length = static_cast<std::uint32_t>(table.record_length());
    EXPECT_EQ(table.lock_offset, header_length - record_length);
    files other(e.c_str(), 0);
    ASSERT_EQ(other.open(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0), 1);
    EXPECT_EQ(other.lock(header_length - 1, 1), 0);
    EXPECT_EQ(other.lock(header_length, 1), 1);
}

// Whether a record that another handle has locked can be read depends on the
// platform: our POSIX layer keeps other handles out of locked bytes, as
// Windows does; Wine lets them read.
TEST_F(Locks, ReadingARecordAnotherHandleLocked) {
    auto holder = opened();
    auto reader = opened();
    holder->go_to(3);
    ASSERT_EQ(holder->lock_record(), 1);
    reader->go_to(2);
    reader->skip(1);
#ifdef _WIN32
    const bool reads_locked_bytes = true;
#else
    const bool reads_locked_bytes = false;
#endif
    if (reads_locked_bytes) {
        EXPECT_EQ(reader->read_failed(), 0);
        EXPECT_EQ(reader->record_number(), 3);
    } else {
        // The cursor stays on the record it holds, and says why.
        EXPECT_EQ(reader->read_failed(), 1);
        EXPECT_EQ(reader->record_number(), 2);
        EXPECT_STREQ(reader->field_text(0), "2         ");
        EXPECT_EQ(reader->is_eof(), 0);
        // go_to keeps `current` on the record whose bytes it has.
        reader->go_to(3);
        EXPECT_EQ(reader->record_number(), 2);
        EXPECT_EQ(reader->read_failed(), 1);
    }
    // Skipping over records: a locked one among invisible ones stops the
    // skip where it began instead of waiting for it.
    holder->unlock();
    holder->go_to(2);
    ASSERT_EQ(holder->lock_record(), 1);
    holder->delete_record();
    holder->unlock();
    holder->go_to(3);
    ASSERT_EQ(holder->lock_record(), 1);
    setting_by_index(SET_DELETED, "1");
    reader->go_to(1);
    reader->skip(1);
    EXPECT_EQ(reader->record_number(), reads_locked_bytes ? 3 : 1);
    EXPECT_EQ(reader->read_failed(), reads_locked_bytes ? 0 : 1);
    holder->unlock();
    reader->go_to(1);
    reader->skip(1);
    EXPECT_EQ(reader->record_number(), 3);
    EXPECT_EQ(reader->read_failed(), 0);
}

TEST_F(Locks, TheTableLockKeepsOthersOutOfTheHeader) {
    auto holder = opened();
    ASSERT_EQ(holder->lock_file(), 1);
    dbf late(p.c_str());
#ifdef _WIN32
    EXPECT_EQ(late.open(1), 1);  // Wine reads locked bytes
#else
    EXPECT_EQ(late.open(1), 0);  // the header cannot be read
    EXPECT_EQ(late.table_file->handle, nullptr);
#endif
    holder->unlock();
    dbf later(p.c_str());
    EXPECT_EQ(later.open(1), 1);
}

}  // namespace
}  // namespace velkor
