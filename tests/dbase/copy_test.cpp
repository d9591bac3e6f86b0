// Structure copies, packed copies, and appending from other tables and
// from text files.
#include <cstring>
#include <filesystem>

#include "dbase/dbf.h"
#include "tests/dbase/dbf_test_support.h"

namespace velkor {
namespace {

using test::column;

namespace fs = std::filesystem;

class Copy : public test::DbfTest {
protected:
    // The base SetUp runs first, then the setting is changed, so each test here starts with it at
    // "0". TextExportAppendsBack sets it again for each of its rounds.
    void SetUp() override {
        DbfTest::SetUp();
        setting_by_index(SET_OEMTOANSI, "0");
    }
    // EXPECT is used because ASSERT cannot return from a function with a result. After a failed
    // open the caller still gets the table object, and the test goes on.
    std::unique_ptr<dbf> open_table(const std::string& p) {
        auto table = std::make_unique<dbf>(p.c_str());
        EXPECT_EQ(table->open(1), 1) << p;
        return table;
    }
    // Each record is locked before it is marked and unlocked before the next. The table is left on
    // the last number given. A failing ASSERT leaves this helper, not the calling test.
    void delete_records(dbf& table, std::initializer_list<int> numbers) {
        for (int k : numbers) {
            table.go_to(k);
            ASSERT_EQ(table.lock_record(), 1);
            ASSERT_EQ(table.delete_record(), 1);
            table.unlock();
        }
    }
    // Takes the descriptors as one run of 32-byte entries starting at descriptor(0), so two tables
    // can be compared byte for byte, reserved bytes included.
    static std::string descriptors(dbf& table) {
        return std::string(reinterpret_cast<const char*>(table.descriptor(0)),
                           static_cast<std::size_t>(table.field_count()) * 32);
    }
    // Receives the path of each new copy. Later calls overwrite it, so a test that needs an
    // earlier path must save it first.
    char name[512] = {};
};

TEST_F(Copy, StructureCopiesTakeAFreeName) {
    const std::string p = create("data.dbf", {{"A", 'C', 5, 0, nullptr}, {"B", 'N', 7, 2, nullptr},
                                              {"C", 'D', 8, 0, nullptr}});
    auto table = open_table(p);
    append_rows(*table, {{"x", "1"}});
    ASSERT_EQ(table->copy_structure(name, sizeof name), 1);
    // The new name is the table's path with a digit added. This table of three fields starts at 3,
    // and the five-field memo.dbf below at 5; a taken name moves the digit on by one.
    EXPECT_EQ(std::string(name), p + "3");
    ASSERT_EQ(table->copy_structure(name, sizeof name), 1);
    EXPECT_EQ(std::string(name), p + "4");
    dbf copy(name);
    ASSERT_EQ(copy.open(0), 1);
    EXPECT_EQ(copy.record_count(), 0);
    EXPECT_EQ(copy.header.version, table->header.version);
    EXPECT_EQ(copy.header.header_length, table->header.header_length);
    EXPECT_EQ(copy.header.record_length, table->header.record_length);
    EXPECT_EQ(descriptors(copy), descriptors(*table));
    // A table without memo fields gets no memo file beside its copy.
    EXPECT_FALSE(fs::exists(dir.path() / "data.dbfT"));

    // A name that does not fit out_name makes nothing.
    char short_name[8] = "x";
    EXPECT_EQ(table->copy_structure(short_name, sizeof short_name), 0);
    EXPECT_STREQ(short_name, "");
    // p.size() + 1 holds the path and its NUL but not the added digit; one byte more is just
    // enough.
    EXPECT_EQ(table->copy_structure(name, p.size() + 1), 0);
    EXPECT_EQ(table->copy_structure(name, p.size() + 2), 1);
    // The digit is 5, so the refused calls before this one left no file behind that would have
    // taken the name.
    EXPECT_EQ(std::string(name), p + "5");
    EXPECT_FALSE(fs::exists(dir.path() / "data.dbf6"));
    // Neither while a lock is held.
    ASSERT_EQ(table->lock_record(), 1);
    EXPECT_EQ(table->copy_structure(name, sizeof name), 0);
    table->unlock();
}

// A copy keeps the header bytes 12-31 of the table, where other programs
// keep the language byte and flags of their own.
TEST_F(Copy, CopiesKeepTheReservedHeaderBytes) {
    test::table_image image{.record_count = 2, .fields = {{"N", 'C', 2, 0}}, .records = " ab cd\x1A"};
    std::string bytes = image.bytes();
    const std::string reserved = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x64\x13\x14";
    bytes.replace(12, 20, reserved);
    put_file("peer.dbf", bytes);
    auto table = open_table(path("peer.dbf"));
    using operation = int (dbf::*)(char*, std::size_t);
    for (const operation run : {&dbf::copy_structure, &dbf::pack_copy}) {
        ASSERT_EQ(((*table).*run)(name, sizeof name), 1);
        EXPECT_EQ(test::read_file(name).substr(12, 20), reserved);
        fs::remove(name);
    }
    EXPECT_EQ(file_bytes("peer.dbf"), bytes);
}

// Every copy of a table with memo fields has the same memo file: a second
// copy would replace the first one's texts, and is not made.
TEST_F(Copy, NoCopyReplacesAnotherCopysMemoTexts) {
    const std::string p = create("memo.dbf", test::memo_fields());
    auto table = open_table(p);
    append_rows(*table, {{"one", "1", "", "", "first text"}});
    // This makes both memo.dbf5 and its memo file memo.dbfT. The memo name has no digit in it,
    // which is why a second copy would meet the same file.
    ASSERT_EQ(table->pack_copy(name, sizeof name), 1);
    const std::string first = name;
    EXPECT_EQ(first, p + "5");
    const std::string memo = file_bytes("memo.dbfT");
    const std::string copy_bytes = file_bytes("memo.dbf5");
    using operation = int (dbf::*)(char*, std::size_t);
    // Both operations have the same signature, so one loop checks that each is refused while
    // memo.dbfT exists.
    for (const operation run : {&dbf::pack_copy, &dbf::copy_structure}) {
        EXPECT_EQ(((*table).*run)(name, sizeof name), 0);
        // This refusal still leaves the name that would have been used in the buffer, unlike the
        // refusal for a short buffer, which empties it.
        EXPECT_EQ(std::string(name), p + "6");
        EXPECT_FALSE(fs::exists(dir.path() / "memo.dbf6"));
    }
    EXPECT_EQ(file_bytes("memo.dbfT"), memo);
    EXPECT_EQ(file_bytes("memo.dbf5"), copy_bytes);
    dbf copy(first.c_str());
    ASSERT_EQ(copy.open(0), 1);
    EXPECT_EQ(column(copy, 4), (std::vector<std::string>{"first text"}));
    // Closed before its memo file is renamed or removed below, since Windows may refuse either on
    // an open file.
    copy.close();
#ifndef _WIN32
    // Where names differ in letter case, the memo file in another case
    // counts too (Windows finds it in any case by itself).
    fs::rename(dir.path() / "memo.dbfT", dir.path() / "memo.dbft");
    EXPECT_EQ(table->copy_structure(name, sizeof name), 0);
    fs::remove(dir.path() / "memo.dbft");
#else
    fs::remove(dir.path() / "memo.dbfT");
#endif
    // With the memo file gone the copy is made. It takes 6 because memo.dbf5 is still there.
    EXPECT_EQ(table->copy_structure(name, sizeof name), 1);
    EXPECT_EQ(std::string(name), p + "6");
}

// A packed copy is the table's live records, each with its bytes as they
// are: blank numbers and logical values stay blank, so do the null marks of
// other programs; only the memo fields point into the copy's memo file.
TEST_F(Copy, PackedCopiesKeepEachRecordsBytes) {
    const std::string p = create("p.dbf", test::memo_fields());
    auto table = open_table(p);
    const std::string long_text(70000, 'l');
    append_rows(*table, {{"one", "1", "20240229", "T", "first"},
                         {"two", "2", "", "", "gone"},
                         {"three", "3", "", "", long_text},
                         {"four", "4", "", "", ""},
                         {"five", "5", "", "", ""}});
    delete_records(*table, {2, 4});
    // Values as no put_field would store them: a left-aligned number, a day
    // that is none, GDAL's null number, dBase's unset logical "?", blanks.
    const auto set = [&](int k, const char* qty, const char* born, const char* ok) {
        table->go_to(k);
        ASSERT_EQ(table->lock_record(), 1);
        std::memcpy(table->record.get() + table->field_offset(1), qty, 6);
        std::memcpy(table->record.get() + table->field_offset(2), born, 8);
        std::memcpy(table->record.get() + table->field_offset(3), ok, 1);
        ASSERT_EQ(table->write_record(), 1);
        table->unlock();
    };
    set(3, "******", "        ", "?");
    set(5, "5     ", "20230229", " ");
    table->go_to(3);
    const std::string before = file_bytes("p.dbf");

    ASSERT_EQ(table->pack_copy(name, sizeof name), 1);
    EXPECT_EQ(table->record_number(), 3);
    EXPECT_EQ(file_bytes("p.dbf"), before);
    EXPECT_EQ(table->record_count(), 5);
    dbf copy(name);
    ASSERT_EQ(copy.open(0), 1);
    EXPECT_EQ(column(copy, 0), (std::vector<std::string>{"one", "three", "five"}));
    EXPECT_EQ(column(copy, 1), (std::vector<std::string>{"  1.00", "******", "5"}));
    EXPECT_EQ(column(copy, 2), (std::vector<std::string>{"20240229", "", "20230229"}));
    EXPECT_EQ(column(copy, 3), (std::vector<std::string>{"T", "?", ""}));
    // Byte for byte, the memo fields aside.
    const std::string copied = test::read_file(name);
    const auto hl = static_cast<std::size_t>(table->header.header_length);
    const auto rl = static_cast<std::size_t>(table->record_length());
    const auto memo_at = static_cast<std::size_t>(table->field_offset(4));
    for (const auto& [from, to] : {std::pair{1, 1}, {3, 2}, {5, 3}}) {
        SCOPED_TRACE(from);
        const std::string a = before.substr(hl + (from - 1) * rl, rl), b = copied.substr(hl + (to - 1) * rl, rl);
        EXPECT_EQ(a.substr(0, memo_at), b.substr(0, memo_at));
    }
    // Memo texts whole, however long; a record without one has none.
    EXPECT_EQ(column(copy, 4), (std::vector<std::string>{"first", long_text.substr(0, 63999), ""}));
    EXPECT_NE(test::read_file(std::string(name).substr(0, std::string(name).size() - 1) + "T").find(long_text + "\x1A"),
              std::string::npos);
    copy.go_to(3);
    EXPECT_STREQ(copy.field_text(4), "          ");

    // Records hidden by the filter or by SET_DELETED stay out of the copy.
    copy.close();
    fs::remove(dir.path() / name);
    fs::remove(dir.path() / "p.dbfT");
    table->set_filter([](dbf& t) { return std::string(t.field_text(0)).rfind("three", 0) == 0 ? 0 : 1; });
    setting_by_index(SET_DELETED, "1");
    ASSERT_EQ(table->pack_copy(name, sizeof name), 1);
    dbf filtered(name);
    ASSERT_EQ(filtered.open(0), 1);
    EXPECT_EQ(column(filtered, 0), (std::vector<std::string>{"one", "five"}));
}

// Fields are paired by name, whatever their letter case, order or type. Here a memo goes into a
// character field and the other way round, text goes into a number, ONLY has no source and OTHER
// no target.
TEST_F(Copy, AppendFromAnotherTable) {
    const std::string target = create("target.dbf", {{"NAME", 'C', 6, 0, nullptr},
                                                     {"NOTE", 'M', 10, 0, nullptr},
                                                     {"TEXT", 'C', 8, 0, nullptr},
                                                     {"ONLY", 'C', 4, 0, nullptr},
                                                     {"QTY", 'N', 5, 1, nullptr}});
    const std::string source = create("source.dbf", {{"text", 'M', 10, 0, nullptr},
                                                     {"Name", 'C', 10, 0, nullptr},
                                                     {"NOTE", 'C', 12, 0, nullptr},
                                                     {"QTY", 'C', 4, 0, nullptr},
                                                     {"OTHER", 'C', 3, 0, nullptr}});
    auto from = open_table(source);
    const std::string long_text(70000, 'w');
    append_rows(*from, {{"a memo text", "anna", "char to memo", "1.25", "zzz"},
                        {long_text, "bea", "", "x", "y"},
                        {"", "deleted", "", "3", ""}});
    delete_records(*from, {3});
    from->close();
    auto table = open_table(target);
    append_rows(*table, {{"first"}});
    // A table is not appended to itself; the call must fail and add nothing, as the count of 4
    // below confirms.
    EXPECT_EQ(table->append_from(target.c_str()), 0);

    ASSERT_EQ(table->append_from(source.c_str()), 1);
    // With SET_DELETED off the deleted record comes too, live.
    EXPECT_EQ(table->record_count(), 4);
    EXPECT_EQ(table->record_number(), 4);  // on the last one appended
    // Texts are cut to the target's width: "deleted" becomes "delete" in six characters.
    EXPECT_EQ(column(*table, 0), (std::vector<std::string>{"first", "anna", "bea", "delete"}));
    EXPECT_EQ(column(*table, 1), (std::vector<std::string>{"", "char to memo", "", ""}));
    EXPECT_EQ(column(*table, 2), (std::vector<std::string>{"", "a memo t", "wwwwwwww", ""}));
    EXPECT_EQ(column(*table, 3), (std::vector<std::string>{"", "", "", ""}));
    // Text is converted to N(5,1): "1.25" gives 1.2, and "x", which is no number, gives 0.0. The
    // first record was never given a quantity and stays blank.
    EXPECT_EQ(column(*table, 4), (std::vector<std::string>{"", "  1.2", "  0.0", "  3.0"}));
    for (int k = 2; k <= 4; ++k) {
        table->go_to(k);
        EXPECT_EQ(table->is_deleted(), 0);
    }

    // A memo field of both takes the whole text.
    const std::string memo_only = create("m.dbf", {{"TEXT", 'M', 10, 0, nullptr}});
    auto memos = open_table(memo_only);
    // Now the deleted source record is skipped, so two of the three arrive.
    setting_by_index(SET_DELETED, "1");
    ASSERT_EQ(memos->append_from(source.c_str()), 1);
    EXPECT_EQ(memos->record_count(), 2);
    memos->go_to(2);
    EXPECT_EQ(std::string(memos->read_memo(memos->field_text(0))), long_text.substr(0, 63999));
    EXPECT_NE(file_bytes("m.dbt").find(long_text + "\x1A\x1A"), std::string::npos);
}

TEST_F(Copy, AppendFromTextLines) {
    const std::vector<field_def> fields = {{"NAME", 'C', 6, 0, nullptr}, {"QTY", 'N', 5, 1, nullptr},
                                           {"BORN", 'D', 8, 0, nullptr}, {"OK", 'L', 1, 0, nullptr},
                                           {"NOTE", 'M', 10, 0, nullptr}, {"CITY", 'C', 4, 0, nullptr}};
    const std::string p = create("t.dbf", fields);
    auto table = open_table(p);
    append_rows(*table, {{"first"}});
    table->go_to(1);
    struct text_case {
        const char* what;
        std::string text;
        std::vector<std::string> names, quantities, dates, flags, cities;
    };
    const text_case cases[] = {
        // 12345 is too wide for N(5,1) as 12345.0: it becomes 0 in the field's form.
        {"two full lines", "anna    1.520240229Tnotenotes Pest\r\nbea   12345zzzzzzzzyxxxxxxxxxxEger\r\n",
         {"anna", "bea"}, {"  1.5", "  0.0"}, {"20240229", ""}, {"T", "T"}, {"Pest", "Eger"}},
        {"lines that end with LF", "anna\nbea     2\ncecil", {"anna", "bea", "cecil"}, {"", "  2.0", ""},
         {"", "", ""}, {"", "", ""}, {"", "", ""}},
        {"LF and CR LF mixed", "a\r\nb\nc\r\n", {"a", "b", "c"}, {"", "", ""}, {"", "", ""}, {"", "", ""},
         {"", "", ""}},
        // A short line leaves spaces: empty texts, blank values, blank
        // logical values and GDAL's null number as they are.
        {"a short line and an empty one", "cecil\r\n\r\n", {"cecil", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}},
        {"null marks", "dora  *****        ?\n", {"dora"}, {"*****"}, {""}, {"?"}, {""}},
        {"a last line without an end", "dora  ", {"dora"}, {""}, {""}, {""}, {""}},
        {"a line as long as the record", std::string("emil    1.5") + std::string(19, ' ') + "Gyor\r\n", {"emil"},
         {"  1.5"}, {""}, {""}, {"Gyor"}},
        {"no lines", "", {}, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = file_bytes("t.dbf");
        put_file("in.txt", c.text);
        ASSERT_EQ(table->append_from(path("in.txt").c_str()), 1);
        EXPECT_EQ(table->record_number(), 1);  // where it was
        const std::int32_t count = table->record_count();
        ASSERT_EQ(count, 1 + static_cast<std::int32_t>(c.names.size()));
        const auto tail = [&](int i) {
            std::vector<std::string> all = column(*table, i);
            return std::vector<std::string>(all.begin() + 1, all.end());
        };
        EXPECT_EQ(tail(0), c.names);
        EXPECT_EQ(tail(1), c.quantities);
        EXPECT_EQ(tail(2), c.dates);
        EXPECT_EQ(tail(3), c.flags);
        EXPECT_EQ(tail(4), std::vector<std::string>(c.names.size()));  // memo fields blank
        EXPECT_EQ(tail(5), c.cities);
        // No NUL byte anywhere: spaces, which other programs read as none.
        EXPECT_EQ(file_bytes("t.dbf").substr(before.size()).find('\0'), std::string::npos);
        put_file("t.dbf", before);
        table = open_table(p);
    }

    // A line longer than a record appends nothing, and says which line.
    const std::string before = file_bytes("t.dbf");
    for (const auto& [text, line] : {std::pair<std::string, int>{"a\nb\n" + std::string(36, 'x') + "\nc\n", 3},
                                     {std::string(5000, 'y'), 1},
                                     {"a\r\n" + std::string(35, 'z') + "\r\r\n", 2}}) {
        SCOPED_TRACE(line);
        put_file("long.txt", text);
        EXPECT_EQ(table->append_from(path("long.txt").c_str()), 0);
        EXPECT_EQ(table->last_failure(), dbf::failure::long_line);
        EXPECT_EQ(table->failed_line(), line);
        EXPECT_EQ(file_bytes("t.dbf"), before);
    }
    // A path that does not exist: an empty file is left, nothing appended.
    ASSERT_EQ(table->append_from(path("missing.txt").c_str()), 1);
    EXPECT_TRUE(fs::exists(dir.path() / "missing.txt"));
    EXPECT_EQ(table->record_count(), 1);
}

// What begins as a table is never read as a text: a damaged one, and the
// table's own memo file (by any name) are refused, and nothing is appended.
TEST_F(Copy, AppendFromRefusesTablesThatDoNotOpen) {
    const std::string p = create("t.dbf", test::memo_fields());
    auto table = open_table(p);
    append_rows(*table, {{"first", "", "", "", "a text"}});
    const std::string before = file_bytes("t.dbf");
    std::string damaged = before;
    damaged[8] = '\x10';  // header_length 16
    put_file("damaged.dbf", damaged);
    EXPECT_EQ(table->append_from(path("damaged.dbf").c_str()), 0);
    EXPECT_EQ(table->last_failure(), dbf::failure::not_a_table);
    EXPECT_EQ(table->append_from(path("t.dbt").c_str()), 0);
    EXPECT_EQ(table->last_failure(), dbf::failure::refused);
    fs::create_hard_link(dir.path() / "t.dbf", dir.path() / "link.dbf");
    EXPECT_EQ(table->append_from(path("link.dbf").c_str()), 0);
    EXPECT_EQ(table->last_failure(), dbf::failure::refused);
    EXPECT_EQ(file_bytes("t.dbf"), before);
}

// Tables whose language bytes name different code pages: the texts are
// converted from one to the other; with the same one they go as they are.
TEST_F(Copy, AppendFromATableOfAnotherCodePage) {
    setting_by_index(SET_OEMTOANSI, "1");
    const std::string dos = create("dos.dbf", {{"NAME", 'C', 10, 0, nullptr}, {"NOTE", 'M', 10, 0, nullptr}});
    setting_by_index(SET_OEMTOANSI, "0");
    const std::string win = create("win.dbf", {{"NAME", 'C', 10, 0, nullptr}, {"NOTE", 'M', 10, 0, nullptr}});
    const std::string text = test::ansi("Árvíztűrő");
    {
        auto from = open_table(win);
        append_rows(*from, {{text, text + test::ansi(" tükör")}});
    }
    auto to = open_table(dos);
    ASSERT_EQ(to->oem, 1);
    ASSERT_EQ(to->append_from(win.c_str()), 1);
    EXPECT_EQ(column(*to, 0), (std::vector<std::string>{text}));
    EXPECT_EQ(column(*to, 1), (std::vector<std::string>{text + test::ansi(" tükör")}));
    EXPECT_NE(file_bytes("dos.dbf").find("\xB5rv\xA1zt\xFBr\x8B"), std::string::npos);
}

// What export_text writes, append_from reads back as the same records,
// also when a line is longer than 512 bytes.
TEST_F(Copy, TextExportAppendsBack) {
    for (const char* oem : {"1", "0"}) {
        SCOPED_TRACE(oem);
        setting_by_index(SET_OEMTOANSI, oem);
        const std::string p = create(std::string("wide") + oem + ".dbf",
                                     {{"NAME", 'C', 250, 0, nullptr}, {"QTY", 'N', 10, 2, nullptr},
                                      {"BORN", 'D', 8, 0, nullptr}, {"OK", 'L', 1, 0, nullptr},
                                      {"REST", 'C', 255, 0, nullptr}, {"CODE", 'C', 5, 0, nullptr}});
        auto table = open_table(p);
        append_rows(*table, {{test::ansi("Árvíztűrő tükörfúrógép"), "-12.5", "20240229", "T", std::string(255, 'r'), "c1"},
                             {},
                             {std::string(250, 'n'), "0.01", "19991231", "F", "rest", "c3"}});
        const std::string text = path("wide.txt");
        ASSERT_EQ(table->export_text(text.c_str()), 1);
        ASSERT_EQ(table->copy_structure(name, sizeof name), 1);
        dbf copy(name);
        ASSERT_EQ(copy.open(1), 1);
        ASSERT_EQ(copy.append_from(text.c_str()), 1);
        ASSERT_EQ(copy.record_count(), 3);
        const auto hl = static_cast<std::size_t>(table->header.header_length);
        const std::string original = file_bytes(std::string("wide") + oem + ".dbf").substr(hl);
        const std::string copied = test::read_file(name).substr(hl);
        // Blank values stay blank: every byte is as it was.
        EXPECT_EQ(test::hex(copied), test::hex(original));
    }
}

}  // namespace
}  // namespace velkor
