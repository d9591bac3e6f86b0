// Moving the cursor over visible records.
#include <cstring>
#include <filesystem>
#include <functional>

#include "dbase/dbf.h"
#include "tests/dbase/dbf_test_support.h"
#include "tests/support/file_faults.h"

namespace velkor {
namespace {

// Records built by table_of hold their own number as text, so a test can check that the loaded
// bytes belong to the record that record_number() reports.
class Navigation : public test::DbfTest {
protected:
    // A table of one field "N" holding "01", "02", ...; flags[k - 1] is
    // record k's deletion flag.
    std::string table_of(const std::string& flags) {
        test::table_image image;
        image.record_count = static_cast<std::int32_t>(flags.size());
        image.fields = {{"N", 'C', 2, 0}};
        // Each record is a flag byte plus two digits, so " * " gives " 01*02 03". Beyond 99
        // records the number would need a third digit and push the following records out of place.
        for (std::size_t k = 1; k <= flags.size(); ++k) {
            char number[24];
            std::snprintf(number, sizeof number, "%02zu", k);
            image.records += flags[k - 1] + std::string(number);
        }
        put_file("nav.dbf", image.bytes());
        return path("nav.dbf");
    }
};

// Records the filter turns away, by number.
std::string rejected;
// Returns 0 to turn a record away and 1 to keep it. An empty field is kept explicitly, because
// strstr finds an empty string in any list and would reject it.
int reject_listed(dbf& table) {
    const char* number = table.field_text(0);
    return *number == '\0' || std::strstr(rejected.c_str(), number) == nullptr;
}

TEST_F(Navigation, MovesStopOnVisibleRecords) {
    struct move_case {
        const char* what;
        const char* flags;    // deletion flags of records 1..n
        const char* deleted;  // SET_DELETED
        const char* filtered; // record numbers the filter rejects ("02 04")
        int start;            // go_to this record first (0: stay where open left it)
        std::function<void(dbf&)> move;
        int current, eof, bof;
    };
    const auto skip = [](int n) { return [n](dbf& t) { t.skip(n); }; };
    // In the skip(3) row record 2 is deleted, so the steps land on 3, 4 and 5. With "02 03"
    // filtered, skip(2) from 1 lands on 4, then 5. When no visible record lies ahead, the cursor
    // keeps its place and eof or bof is set.
    const move_case cases[] = {
        {"skip(1) on the last record", "     ", "0", "", 5, skip(1), 5, 1, 0},
        {"skip(-1) on record 1", "     ", "0", "", 1, skip(-1), 1, 0, 1},
        {"skip(3) over a deleted record", " *   ", "1", "", 1, skip(3), 5, 0, 0},
        {"skip(1) when only invisible records follow", "   **", "1", "", 3, skip(1), 3, 1, 0},
        {"skip(-2) when only invisible records lie before", "**  ", "1", "", 4, skip(-2), 4, 0, 1},
        {"skip(-1) back over invisible records", " ** ", "1", "", 4, skip(-1), 1, 0, 0},
        {"skip(2) past the filter's records", "     ", "0", "02 03", 1, skip(2), 5, 0, 0},
        {"deleted records visible with SET_DELETED 0", "****", "0", "02", 1, skip(1), 3, 0, 0},
        {"skip(0) on an invisible record moves on", " * ", "1", "", 0, [](dbf& t) {
             // Set directly because go_to(2) would itself move on to record 3, as the last row
             // shows, leaving skip(0) no invisible record to step off.
             t.current = 2;
             t.skip(0);
         }, 3, 0, 0},
        {"go_top does not set at_bof", "*  ", "1", "", 3, [](dbf& t) { t.go_top(); }, 2, 0, 0},
        {"go_top on an empty table", "", "0", "", 0, [](dbf& t) { t.go_top(); }, 1, 1, 1},
        {"go_bottom on one record", " ", "0", "", 0, [](dbf& t) { t.go_bottom(); }, 1, 0, 1},
        {"go_bottom over invisible last records", "   **", "1", "", 1, [](dbf& t) { t.go_bottom(); }, 3, 0, 0},
        {"go_to beyond the file", "  * ", "0", "04", 1, [](dbf& t) { t.go_to(40); }, 3, 0, 0},
        {"go_to an invisible record", " * ", "1", "", 1, [](dbf& t) { t.go_to(2); }, 3, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string p = table_of(c.flags);
        setting_by_index(SET_DELETED, c.deleted);
        rejected = c.filtered;
        dbf table(p.c_str());
        table.set_filter(reject_listed);
        ASSERT_EQ(table.open(0), 1);
        if (c.start) table.go_to(c.start);
        c.move(table);
        EXPECT_EQ(table.record_number(), c.current);
        EXPECT_EQ(table.is_eof(), c.eof);
        EXPECT_EQ(table.is_bof(), c.bof);
        // A failed read also leaves the cursor where it was, so this tells a real end of the table
        // from a read error.
        EXPECT_EQ(table.read_failed(), 0);
        // After go_top on the empty table the current record is 1 while there are 0 flags, so
        // there are no record bytes to compare.
        if (c.current >= 1 && static_cast<std::size_t>(c.current) <= std::strlen(c.flags)) {
            char number[16];
            std::snprintf(number, sizeof number, "%02d", c.current);
            EXPECT_STREQ(table.field_text(0), number);  // the record's own bytes are loaded
        }
        reset_settings();
    }
    rejected.clear();
}

// Opening leaves the record number at 0, whereas go_top on an empty table makes it 1. Both end
// marks are set in either case.
TEST_F(Navigation, AnEmptyTableOpensBeforeItsFirstRecord) {
    const std::string p = table_of("");
    dbf table(p.c_str());
    ASSERT_EQ(table.open(1), 1);
    EXPECT_EQ(table.record_number(), 0);
    EXPECT_EQ(table.is_eof(), 1);
    EXPECT_EQ(table.is_bof(), 1);
    EXPECT_EQ(test::hex(std::string(table.record.get(), 3)), "00 00 00");
    // With no record current, nothing may be written into the header.
    ASSERT_EQ(table.lock_file(), 1);
    // The table lock is held, so these refusals come from the missing record. Record 0 would start
    // one record length, 3 bytes, before the header's end.
    EXPECT_EQ(table.write_record(), 0);
    EXPECT_EQ(table.delete_record(), 0);
}

TEST_F(Navigation, OpeningAgainKeepsTheCursor) {
    const std::string p = table_of("   ");
    dbf table(p.c_str());
    ASSERT_EQ(table.open(0), 1);
    table.go_to(3);
    EXPECT_EQ(table.open(1), 1);
    EXPECT_EQ(table.record_number(), 3);
}

TEST_F(Navigation, SkipBackFromTheFirstRecordReadsNothing) {
    const std::string p = table_of("  ");
    dbf table(p.c_str());
    ASSERT_EQ(table.open(0), 1);
    // Installed after open so that the reads made while opening are not counted. It is declared
    // before the scoped object that refers to it, and so outlives it.
    platform::faulty_file_system counting;
    platform::scoped_file_system use(counting);
    table.skip(-1);
    EXPECT_EQ(counting.reads.calls, 0);
    EXPECT_EQ(table.is_bof(), 1);
}

TEST_F(Navigation, ForwardMovesReachRecordsOthersAppend) {
    const std::string p = create("grow.dbf", test::plain_fields());
    dbf reader(p.c_str());
    dbf writer(p.c_str());
    ASSERT_EQ(reader.open(1), 1);
    ASSERT_EQ(writer.open(1), 1);
    append_rows(writer, {{"one"}});
    // The reader opened the table when it had no records, so go_top has to notice the new count.
    // The skip from record 1 must likewise find records 2 and 3, appended after go_top.
    reader.go_top();
    EXPECT_STREQ(reader.field_text(0), "one       ");
    append_rows(writer, {{"two"}, {"three"}});
    reader.skip(1);
    EXPECT_STREQ(reader.field_text(0), "two       ");
    reader.skip(1);
    EXPECT_EQ(reader.record_number(), 3);
    reader.skip(1);
    EXPECT_EQ(reader.is_eof(), 1);
    EXPECT_EQ(reader.record_count(), 3);
}

TEST_F(Navigation, SetRecordCountNeedsTheTableLock) {
    const std::string p = table_of("    ");
    dbf table(p.c_str());
    ASSERT_EQ(table.open(1), 1);
    table.go_to(4);
    EXPECT_EQ(table.set_record_count(2), 0);
    EXPECT_EQ(table.record_count(), 4);
    ASSERT_EQ(table.lock_file(), 1);
    const auto size = std::filesystem::file_size(p);
    // Lowering the count does not shorten the file: the bytes of records 3 and 4 stay behind the
    // counted ones.
    EXPECT_EQ(table.set_record_count(2), 1);
    EXPECT_EQ(table.record_count(), 2);
    EXPECT_EQ(std::filesystem::file_size(p), size);
    // Back to record 4, which now lies beyond the count: the last counted
    // record is current.
    EXPECT_EQ(table.record_number(), 2);
    EXPECT_EQ(table.is_eof(), 1);
    table.go_top();
    // From record 1 just one counted record follows, so the skip ends on 2 with eof set and does
    // not run into the leftover records 3 and 4.
    table.skip(5);
    EXPECT_EQ(table.record_number(), 2);
    EXPECT_EQ(table.is_eof(), 1);
}

}  // namespace
}  // namespace velkor
