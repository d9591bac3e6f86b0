// Appending, the deletion mark and writing records.
#include <filesystem>

#include "dbase/dbf.h"
#include "folders/named_values.h"
#include "tests/dbase/dbf_test_support.h"

namespace velkor {
namespace {

class Records : public test::DbfTest {};

TEST_F(Records, AppendedRecordsGoToTheirOwnPlace) {
    // Other programs end a table with 0x1A, or leave records beyond the
    // count; a new record goes where readers look for record count + 1, and
    // the end-of-file byte moves on behind it.
    const test::table_image three{.record_count = 3, .fields = {{"N", 'C', 2, 0}}, .records = " 01 02 03"};
    struct place_case {
        const char* what;
        std::int32_t count;
        std::string after_records;
        std::string expected_records;
    };
    const place_case cases[] = {
        {"an end-of-file byte", 3, "\x1A", " 01 02 03 xy\x1A"},
        {"records beyond a lowered count", 2, "", " 01 02 xy"},
        {"a lowered count and an end-of-file byte", 2, "\x1A", " 01 02 xy\x1A"},
        {"nothing after the records", 3, "", " 01 02 03 xy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::table_image image = three;
        image.record_count = c.count;
        image.records += c.after_records;
        put_file("p.dbf", image.bytes());
        const std::string p = path("p.dbf");
        dbf table(p.c_str());
        ASSERT_EQ(table.open(1), 1);
        ASSERT_EQ(table.lock_file(), 1);
        ASSERT_EQ(table.append_blank(), 1);
        EXPECT_EQ(table.record_number(), c.count + 1);
        table.put_field(0, "xy");
        ASSERT_EQ(table.write_record(), 1);
        table.unlock();
        const std::string bytes = file_bytes("p.dbf");
        EXPECT_EQ(bytes.substr(static_cast<std::size_t>(table.header.header_length)), c.expected_records);
        EXPECT_EQ(table.record_count(), c.count + 1);
    }
}

// What an append changed goes back whole, end-of-file byte and all: no
// record is left behind the count for other programs to read.
TEST_F(Records, AnAppendIsTakenBackWhole) {
    const test::table_image two{.record_count = 2, .fields = {{"N", 'C', 2, 0}}, .records = " 01 02"};
    // After the records: before, and after two appends and the last one
    // taken back.
    const std::pair<std::string, std::string> ends[] = {
        {"", "   "}, {"\x1A", "   \x1A"}, {" 03\x1A", "   \x1A"}};
    for (const auto& [end, after] : ends) {
        SCOPED_TRACE(end);
        test::table_image image = two;
        image.records += end;
        put_file("p.dbf", image.bytes());
        const std::string p = path("p.dbf");
        dbf table(p.c_str());
        ASSERT_EQ(table.open(1), 1);
        ASSERT_EQ(table.lock_file(), 1);
        EXPECT_EQ(table.cancel_append(), 0);  // nothing appended
        ASSERT_EQ(table.append_blank(), 1);
        ASSERT_EQ(table.append_blank(), 1);
        table.put_field(0, "xy");
        ASSERT_EQ(table.write_record(), 1);
        ASSERT_EQ(table.cancel_append(), 1);
        EXPECT_EQ(table.record_count(), 3);
        EXPECT_EQ(table.record_number(), 3);
        EXPECT_EQ(table.cancel_append(), 0);  // only the last one
        table.unlock();
        image.record_count = 3;
        image.records = two.records + after;
        EXPECT_EQ(file_bytes("p.dbf"), image.bytes());
    }
    // Back to no record at all.
    const std::string p = create("empty.dbf", test::plain_fields());
    const std::string before = file_bytes("empty.dbf");
    dbf table(p.c_str());
    ASSERT_EQ(table.open(1), 1);
    ASSERT_EQ(table.lock_file(), 1);
    ASSERT_EQ(table.append_blank(), 1);
    ASSERT_EQ(table.cancel_append(), 1);
    EXPECT_EQ(table.record_number(), 0);
    EXPECT_EQ(table.is_eof(), 1);
    table.unlock();
    EXPECT_EQ(file_bytes("empty.dbf"), before);
}

// A header that counts more records than the file holds (damaged): nothing
// is appended, which would number the record wrongly and fill the gap.
TEST_F(Records, NoAppendWhileTheCountIsBeyondTheFile) {
    const test::table_image image{.record_count = 1000, .fields = {{"N", 'C', 2, 0}}, .records = " 01 02 03\x1A"};
    put_file("d.dbf", image.bytes());
    const std::string p = path("d.dbf");
    dbf table(p.c_str());
    ASSERT_EQ(table.open(1), 1);
    EXPECT_EQ(table.records_in_file(), 3);
    EXPECT_EQ(table.record_count(), 1000);
    ASSERT_EQ(table.lock_file(), 1);
    EXPECT_EQ(table.append_blank(), 0);
    EXPECT_EQ(table.last_failure(), dbf::failure::count_wrong);
    table.unlock();
    EXPECT_EQ(file_bytes("d.dbf"), image.bytes());
    EXPECT_EQ(test::column(table, 0), (std::vector<std::string>{"01", "02", "03"}));
    table.close();

    // A negative count, which puts the table's end before its records.
    test::table_image negative = image;
    negative.record_count = -1;
    put_file("d.dbf", negative.bytes());
    put_file("lines.txt", "04\r\n");
    dbf damaged(p.c_str());
    ASSERT_EQ(damaged.open(1), 1);
    EXPECT_EQ(damaged.append_from(path("lines.txt").c_str()), 0);
    EXPECT_EQ(damaged.last_failure(), dbf::failure::count_wrong);
    EXPECT_EQ(file_bytes("d.dbf"), negative.bytes());
}

TEST_F(Records, AppendNeedsTheTableLock) {
    const std::string p = create("lock.dbf", test::plain_fields());
    dbf table(p.c_str());
    ASSERT_EQ(table.open(1), 1);
    const std::string before = file_bytes("lock.dbf");
    EXPECT_EQ(table.append_blank(), 0);
    ASSERT_EQ(table.lock_record(), 1);
    EXPECT_EQ(table.append_blank(), 0);
    EXPECT_EQ(file_bytes("lock.dbf"), before);

    // Under the table lock, records appended beyond the locked range may be
    // written too.
    table.unlock();
    ASSERT_EQ(table.lock_file(), 1);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(table.append_blank(), 1);
    table.put_field(0, "third");
    EXPECT_EQ(table.write_record(), 1);
    EXPECT_EQ(table.record_number(), 3);
}

// Under the table lock reads come from a cache of the table's bytes: it
// must follow this object's own writes and appends, and start afresh at the
// next lock, when others may have written.
TEST_F(Records, ReadsUnderTheTableLockSeeEveryWrite) {
    setting_by_index(SET_OEMTOANSI, "0");
    const std::string p = create("cache.dbf", {{"N", 'C', 8, 0, nullptr}, {"PAD", 'C', 40, 0, nullptr}});
    dbf a(p.c_str());
    ASSERT_EQ(a.open(1), 1);
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= 3000; ++i) rows.push_back({std::to_string(i)});  // more than two windows
    append_rows(a, rows);
    const auto text = [](dbf& t) {
        const std::string field = t.field_text(0);
        return field.substr(0, field.find_last_not_of(' ') + 1);
    };

    ASSERT_EQ(a.lock_file(), 1);
    int k = 0;
    for (a.go_top(); !a.is_eof(); a.skip(1)) ASSERT_EQ(text(a), std::to_string(++k));
    EXPECT_EQ(k, 3000);
    a.go_to(2500);
    a.put_field(0, "changed");
    ASSERT_EQ(a.write_record(), 1);
    a.go_to(1);
    a.go_to(2500);
    EXPECT_EQ(text(a), "changed");
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(a.append_blank(), 1);
        a.put_field(0, ("new" + std::to_string(i)).c_str());
        ASSERT_EQ(a.write_record(), 1);
    }
    EXPECT_EQ(a.record_count(), 3050);
    a.go_to(3001);
    EXPECT_EQ(text(a), "new0");
    a.skip(49);
    EXPECT_EQ(text(a), "new49");
    a.unlock();

    dbf b(p.c_str());
    ASSERT_EQ(b.open(1), 1);
    b.go_to(10);
    ASSERT_EQ(b.lock_record(), 1);
    b.put_field(0, "by b");
    ASSERT_EQ(b.write_record(), 1);
    b.unlock();
    ASSERT_EQ(b.lock_file(), 1);
    ASSERT_EQ(b.append_blank(), 1);
    b.unlock();

    ASSERT_EQ(a.lock_file(), 1);
    a.go_to(10);
    EXPECT_EQ(text(a), "by b");
    EXPECT_EQ(a.record_count(), 3051);
    ASSERT_EQ(a.append_blank(), 1);
    EXPECT_EQ(a.record_number(), 3052);
    a.unlock();
}

TEST_F(Records, DeleteAndRecall) {
    setting_by_index(SET_OEMTOANSI, "0");
    const std::string p = create("del.dbf", test::plain_fields());
    {
        dbf table(p.c_str());
        ASSERT_EQ(table.open(1), 1);
        append_rows(table, {{"one", "1"}, {"two", "2"}, {"three", "3"}});
    }
    dbf table(p.c_str());
    ASSERT_EQ(table.open(1), 1);
    table.go_to(2);
    const std::size_t place = static_cast<std::size_t>(table.header.header_length + table.record_length());
    const std::string before = file_bytes("del.dbf");

    // Without a lock the mark changes in the buffer only.
    EXPECT_EQ(table.delete_record(), 0);
    EXPECT_EQ(table.is_deleted(), 1);
    EXPECT_EQ(file_bytes("del.dbf"), before);
    EXPECT_EQ(table.recall(), 0);  // the file's record is live: it reads back so
    EXPECT_EQ(table.is_deleted(), 0);

    ASSERT_EQ(table.lock_record(), 1);
    EXPECT_EQ(table.delete_record(), 1);
    EXPECT_EQ(table.delete_record(), 0);  // already deleted
    EXPECT_EQ(file_bytes("del.dbf")[place], '*');
    EXPECT_STREQ(table.field_text(0), "two       ");  // the fields stay
    EXPECT_EQ(table.recall(), 1);
    EXPECT_EQ(table.recall(), 0);  // not deleted
    EXPECT_EQ(file_bytes("del.dbf"), before);

    // Recall writing nothing, with SET_DELETED on: the stored record is still
    // deleted, and the cursor moves on from it.
    EXPECT_EQ(table.delete_record(), 1);
    table.unlock();
    setting_by_index(SET_DELETED, "1");
    EXPECT_EQ(table.recall(), 0);
    EXPECT_EQ(table.record_number(), 3);
}

// An object built from a table definition wipes what it deletes.
const field_def definition_fields[] = {
    {"NAME", 'C', 4, 0, "Név"}, {"AGE", 'N', 3, 0, "Kor"}, {"", '\0', 0, 0, nullptr}};
const int definition_keys[] = {0, -1};
const table_def people = {"PEOPLEDB", "people.dbf", "PEOPLE_ALIAS_LONGER", definition_fields, definition_keys};
const table_def* one_definition(int number) { return number == 7 ? &people : nullptr; }

TEST_F(Records, DefinitionsDescribeTablesInAdvance) {
    const table_definition_hook previous = set_table_definition_hook(one_definition);
    const std::string folder = dir.path().string();  // the registry keeps the text's address
    set_named_value("PEOPLEDB", folder.c_str());
    {
        dbf table(7);
        EXPECT_EQ(table.file_name(), folder + "\\people.dbf");
        EXPECT_STREQ(table.alias, "PEOPLE_ALIAS_LO");  // 15 characters
        EXPECT_EQ(table.key_fields, definition_keys);
        EXPECT_EQ(table.definition_number, 7);
        EXPECT_EQ(table.wipe_deleted, 1);
        ASSERT_EQ(table.open_or_create(), 1);  // created, then opened for writing
        EXPECT_EQ(table.field_count(), 2);
        append_rows(table, {{"Ann", "42"}});
        ASSERT_EQ(table.lock_record(), 1);
        EXPECT_EQ(table.delete_record(), 1);
        EXPECT_EQ(test::hex(std::string(table.record.get(), 8)), "2A FE FE FE FE FE FE FE");
        EXPECT_EQ(test::hex(file_bytes("people.dbf").substr(static_cast<std::size_t>(table.header.header_length))),
                  "2A FE FE FE FE FE FE FE");
    }
    {
        dbf again(7);  // open_or_create finds the file now and only opens it
        ASSERT_EQ(again.open_or_create(), 1);
        EXPECT_EQ(again.record_count(), 1);
    }
    // No definition: no path, nothing opens and nothing is created.
    dbf none(8);
    EXPECT_EQ(none.definition_number, 8);
    EXPECT_STREQ(none.file_name(), "");
    EXPECT_EQ(none.open(1), 0);
    EXPECT_EQ(none.open_or_create(), 0);
    set_table_definition_hook(previous);
    remove_named_value("PEOPLEDB", 'P');
    dbf by_default(7);  // the default hook has no definitions
    EXPECT_STREQ(by_default.file_name(), "");
}

TEST_F(Records, OpenOrCreateWithoutADefinitionCreatesNothing) {
    const std::string p = path("missing.dbf");
    dbf table(p.c_str());
    EXPECT_EQ(table.open_or_create(), 0);
    EXPECT_FALSE(std::filesystem::exists(p));
}

TEST_F(Records, CloseReleasesEverything) {
    const std::string p = create("c.dbf", test::memo_fields());
    dbf table(p.c_str());
    ASSERT_EQ(table.open(1), 1);
    ASSERT_EQ(table.lock_file(), 1);
    EXPECT_EQ(table.close(), 1);
    EXPECT_EQ(table.close(), 1);
    EXPECT_EQ(table.is_open, 0);
    EXPECT_FALSE(table.table_file);
    EXPECT_EQ(table.open(1), 0);  // a closed object does not open again
    EXPECT_STREQ(table.field_text(0), "");
    EXPECT_STREQ(table.read_memo("2"), "");
    // Closing dropped the lock.
    dbf other(p.c_str());
    ASSERT_EQ(other.open(1), 1);
    EXPECT_EQ(other.lock_file(), 1);
    EXPECT_EQ(dbf::remove_file(path("nothing-here").c_str()), 0);
}

}  // namespace
}  // namespace velkor
