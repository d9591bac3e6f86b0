// Sorting records by a key of whole fields, in place or into another file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "dbase/dbf.h"
#include "platform/codepage.h"
#include "tests/dbase/dbf_test_support.h"
#include "text/char_tables.h"

namespace velkor {
namespace {

using test::column;

using test::ansi;

// Checks dbf::sort by building small tables, sorting them and comparing the field texts, or the
// raw file bytes, with what is expected. A test gets its table from table_of, still open for
// writing, so that the sort runs on the same object that wrote the rows. Texts are UTF-8 in the
// test source, are turned into ANSI on the way in, and come back to UTF-8 through names. Settings
// such as SET_OEMTOANSI are shared by all tables, so a test sets them before it creates the table
// they should apply to. others_can_lock shows from a second object whether a sort gave its lock
// back.
class Sort : public test::DbfTest {
protected:
    // A table of these fields and rows (texts in UTF-8), open for writing.
    std::unique_ptr<dbf> table_of(const std::string& name, const std::vector<field_def>& fields,
                                  const std::vector<std::vector<std::string>>& rows) {
        const std::string p = create(name, fields);
        auto table = std::make_unique<dbf>(p.c_str());
        EXPECT_EQ(table->open(1), 1);
        std::vector<std::vector<std::string>> converted;
        // A row may have fewer texts than the table has fields; several tests fill only the first
        // field, the one that decides their order.
        for (const auto& row : rows) {
            converted.emplace_back();
            for (const auto& text : row) converted.back().push_back(ansi(text));
        }
        append_rows(*table, converted);
        return table;
    }
    // The names in order, in UTF-8.
    std::vector<std::string> names(dbf& table, int field = 0) {
        std::vector<std::string> out;
        for (const std::string& text : column(table, field)) out.push_back(platform::ansi_to_utf8(text));
        return out;
    }
    bool others_can_lock(const std::string& name) {
        // A second object on the same file acts as another user: its lock is refused as long as
        // the table under test still holds one.
        const std::string p = path(name);
        dbf other(p.c_str());
        return other.open(1) && other.lock_file() == 1;
    }
};

// Groups of names whose keys are equal, in the order the groups must come;
// inside a group any order will do.
void expect_order(const std::vector<std::string>& got, const std::vector<std::vector<std::string>>& groups) {
    std::size_t at = 0;
    for (const auto& group : groups) {
        // Must come before the slice below, which would otherwise run past the end of a result
        // that is too short. The ASSERT leaves only this helper, so the calling test goes on.
        ASSERT_LE(at + group.size(), got.size());
        std::vector<std::string> part(got.begin() + static_cast<std::ptrdiff_t>(at),
                                      got.begin() + static_cast<std::ptrdiff_t>(at + group.size()));
        std::vector<std::string> wanted = group;
        // Both sides are sorted so that ties compare as sets: "úr" and "űr" fold to the same key
        // and may come out either way round.
        std::sort(part.begin(), part.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(part, wanted) << "at place " << at;
        at += group.size();
    }
    // Catches surplus rows: the groups may all match and still cover only the front of the result.
    EXPECT_EQ(at, got.size());
}

TEST_F(Sort, HungarianNamesInBothCodePagesAndBothComparisons) {
    const std::vector<std::string> scrambled = {
        "űr",    "Ödön", "Bea",  "ülés",   "Úrsula", "Kovács", "Álmos", "Íris", "őr",  "Ede",
        "Ügyes", "Kiss", "Óra",  "ágnes",  "Olga",   "úr",     "Éva",   "Ida",  "Őz",  "öröm",
        "Ubul",  "íj",   "Ottó", "Kőhalmi", "Űr",    "élet",   "Almos",
    };
    using groups = std::vector<std::vector<std::string>>;
    // Folded, both code pages give one order: every accented letter sorts
    // as its base letter (ő of code page 852 too), capitals before small
    // letters.
    const groups folded = {{"Almos", "Álmos"}, {"Bea"},    {"Ede"},   {"Éva"},  {"Ida"},   {"Íris"},  {"Kiss"},
                           {"Kőhalmi"},        {"Kovács"}, {"Ödön"},  {"Olga"}, {"Óra"},   {"Ottó"},  {"Őz"},
                           {"Ubul"},           {"Ügyes"},  {"Űr"},    {"Úrsula"}, {"ágnes"}, {"élet"}, {"íj"},
                           {"őr"},             {"öröm"},   {"ülés"},  {"úr", "űr"}};
    // Plain, the bytes decide: unaccented first letters, then the accented
    // ones by their place in the code page.
    const groups plain_1250 = {{"Almos"}, {"Bea"},   {"Ede"},   {"Ida"},   {"Kiss"},   {"Kovács"}, {"Kőhalmi"},
                               {"Olga"},  {"Ottó"},  {"Ubul"},  {"Álmos"}, {"Éva"},    {"Íris"},   {"Óra"},
                               {"Őz"},    {"Ödön"},  {"Úrsula"}, {"Űr"},   {"Ügyes"},  {"ágnes"},  {"élet"},
                               {"íj"},    {"őr"},    {"öröm"},  {"úr"},    {"űr"},     {"ülés"}};
    // In code page 852 ü is byte 0x81 and é is 0x82, so "ülés" and "élet" come straight after the
    // unaccented names, ahead of every accented capital; Ű and ű, at 0xEB and 0xFB, close the
    // list.
    const groups plain_852 = {{"Almos"}, {"Bea"},  {"Ede"},   {"Ida"},   {"Kiss"},  {"Kovács"}, {"Kőhalmi"},
                              {"Olga"},  {"Ottó"}, {"Ubul"},  {"ülés"},  {"élet"},  {"Őz"},     {"őr"},
                              {"Éva"},   {"öröm"}, {"Ödön"},  {"Ügyes"}, {"ágnes"}, {"íj"},     {"úr"},
                              {"Álmos"}, {"Íris"}, {"Óra"},   {"Úrsula"}, {"Űr"},   {"űr"}};
    struct sort_case {
        const char* oem;
        const char* hun_cmp;
        const groups* order;
    };
    // The folded order serves both code pages, while the plain order needs a list for each, since
    // the same letter has a different byte in each.
    const sort_case cases[] = {
        {"1", "1", &folded}, {"0", "1", &folded}, {"1", "0", &plain_852}, {"0", "0", &plain_1250}};
    std::vector<std::vector<std::string>> rows;
    for (const auto& name : scrambled) rows.push_back({name, "1"});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "SET_OEMTOANSI " << c.oem << ", SET_HUN_CMP " << c.hun_cmp);
        // Both settings are in place before the table is created, so its rows are written, sorted
        // and read back under the same ones. The file name carries both values, which gives each
        // case a file of its own.
        setting_by_index(SET_OEMTOANSI, c.oem);
        setting_by_index(SET_HUN_CMP, c.hun_cmp);
        auto table = table_of(std::string("names") + c.oem + c.hun_cmp + ".dbf", test::plain_fields(), rows);
        ASSERT_EQ(table->sort("NAME"), 1);
        expect_order(names(*table), *c.order);
        // A sort must leave the caller's code page setting as it found it.
        EXPECT_STREQ(setting_value(SET_OEMTOANSI), c.oem);
    }
}

TEST_F(Sort, KeysOfSeveralFieldsAndTheirLimits) {
    // SET_HUN_CMP is not set here, and the expected orders don't depend on it: "Áron" follows
    // "Anna" both as "Aron" and by the byte of Á.
    setting_by_index(SET_OEMTOANSI, "0");
    const std::vector<field_def> fields = {{"CITY", 'C', 10, 0, nullptr}, {"NAME", 'C', 12, 0, nullptr}};
    const std::vector<std::vector<std::string>> rows = {{"Pécs", "Kovács Béla"},
                                                        {"Eger", "Kovács Anna"},
                                                        {"Pécs", "Kovács Anna"},
                                                        {"Eger", "Kovács Áron"},
                                                        {"Eger", "Kovács Adél"}};
    struct key_case {
        const char* expression;
        int result;
        // Left empty where there is nothing to compare. With NAME+NOPE+CITY the two "Kovács Anna"
        // records have equal keys, so which of their cities comes first is open.
        std::vector<std::string> cities, people;
    };
    const key_case cases[] = {
        // Names alike in their first eight bytes still sort by the rest.
        {"CITY+NAME", 1, {"Eger", "Eger", "Eger", "Pécs", "Pécs"},
         {"Kovács Adél", "Kovács Anna", "Kovács Áron", "Kovács Anna", "Kovács Béla"}},
        {"name+city", 1, {"Eger", "Eger", "Pécs", "Eger", "Pécs"},
         {"Kovács Adél", "Kovács Anna", "Kovács Anna", "Kovács Áron", "Kovács Béla"}},
        // An unknown name ends the key: the names after it play no part.
        {"NAME+NOPE+CITY", 1, {}, {"Kovács Adél", "Kovács Anna", "Kovács Anna", "Kovács Áron", "Kovács Béla"}},
        // Spaces belong to the names.
        {"NOPE", 0, {}, {}},
        {"NAME +CITY", 0, {}, {}},
        {"", 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        // Built afresh for each case, because a sort that succeeds rearranges the file and the
        // next case would start from sorted rows.
        auto table = table_of("keys.dbf", fields, rows);
        const std::string before = file_bytes("keys.dbf");
        ASSERT_EQ(table->sort(c.expression), c.result);
        if (c.result == 0) {
            // A refused key must be noticed before anything is written, so the file stays the same
            // byte for byte.
            EXPECT_EQ(file_bytes("keys.dbf"), before);
            continue;
        }
        if (!c.cities.empty()) {
            EXPECT_EQ(names(*table, 0), c.cities);
        }
        EXPECT_EQ(names(*table, 1), c.people);
    }

    // At most 63 fields, together narrower than 255 bytes.
    std::vector<field_def> many;
    std::string expression;
    // Makes the fields F0 to F63 and the key "F0+F1+...+F63", one field more than a key may have.
    for (int i = 0; i < 64; ++i) {
        field_def f{"", 'C', 1, 0, nullptr};
        std::snprintf(f.name, sizeof f.name, "F%d", i);
        many.push_back(f);
        if (i) expression += '+';
        expression += f.name;
    }
    auto wide = table_of("many.dbf", many, {{"b"}, {"a"}});
    EXPECT_EQ(wide->sort(expression.c_str()), 0);
    // Cutting at the last '+' drops F63 and leaves 63 fields, which is accepted. Only F0 differs
    // between the two rows, so it alone decides the order.
    EXPECT_EQ(wide->sort(expression.substr(0, expression.rfind('+')).c_str()), 1);
    EXPECT_EQ(names(*wide), (std::vector<std::string>{"a", "b"}));
    // 200 + 55 = 255 bytes is just too wide; the table after it, with 200 + 54 = 254, is the
    // widest key that still sorts.
    auto broad = table_of("broad.dbf", {{"A", 'C', 200, 0, nullptr}, {"B", 'C', 55, 0, nullptr}}, {{"b"}, {"a"}});
    EXPECT_EQ(broad->sort("A+B"), 0);
    auto narrow = table_of("narrow.dbf", {{"A", 'C', 200, 0, nullptr}, {"B", 'C', 54, 0, nullptr}}, {{"b"}, {"a"}});
    EXPECT_EQ(narrow->sort("A+B"), 1);
    EXPECT_EQ(names(*narrow), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Sort, StoredBytesMakeTheKey) {
    setting_by_index(SET_OEMTOANSI, "0");
    // Short records (entries of four key bytes) with keys that end at a NUL
    // byte in the first field: the second field's bytes follow at once.
    auto table = table_of("nul_bytes.dbf", {{"A", 'C', 3, 0, nullptr}, {"B", 'C', 2, 0, nullptr}}, {});
    // One table lock covers all four appends. It is released before the sort, which can fail on a
    // lock the object already holds, as EmptyTablesAndLocks shows.
    ASSERT_EQ(table->lock_file(), 1);
    // Each record is the deletion flag, three bytes of A and two of B. The explicit length 6 is
    // needed because a plain literal would end at its first NUL.
    for (const std::string& record : {std::string(" abcza", 6), std::string(" ab\0ca", 6), std::string(" ab\0b ", 6),
                                     std::string(" a\0\0zz", 6)}) {
        ASSERT_EQ(table->append_blank(), 1);
        // Copied straight into the record buffer, since a text passed as a C string could not
        // carry bytes beyond a NUL.
        std::memcpy(table->record.get(), record.data(), record.size());
        ASSERT_EQ(table->write_record(), 1);
    }
    table->unlock();
    ASSERT_EQ(table->sort("A+B"), 1);
    // Keys: "abcza", "abca", "abb ", "azz".
    std::vector<std::string> records;
    // Skips the flag byte and takes five bytes by length, so the NULs stay in the comparison. The
    // last record is the telling one: if NULs counted as key bytes, "a\0\0zz" would come first,
    // but as "azz" it follows "abcza".
    for (table->go_top(); !table->is_eof(); table->skip(1)) records.emplace_back(table->record.get() + 1, 5);
    EXPECT_EQ(records, (std::vector<std::string>{std::string("ab\0b ", 5), std::string("ab\0ca", 5), "abcza",
                                                 std::string("a\0\0zz", 5)}));
}

TEST_F(Sort, InPlaceKeepsTheHeaderAndTheMemoTexts) {
    setting_by_index(SET_DELETED, "1");
    auto table = table_of("memo.dbf", test::memo_fields(),
                          {{"cecil", "3", "20240101", "T", "third"},
                           {"anna", "1", "", "F", std::string(700, 'a')},
                           {"bea", "2", "", "", ""}});
    // Record 2 is "anna", which sorts first, so its deletion mark has to travel to record 1.
    table->go_to(2);
    ASSERT_EQ(table->lock_record(), 1);
    ASSERT_EQ(table->delete_record(), 1);
    table->unlock();
    // Taken after the deletion, so that any difference found later comes from the sort alone.
    const std::string before = file_bytes("memo.dbf");
    const std::string memo = file_bytes("memo.dbt");
    // Record 3 is "bea" before the sort and "cecil" after it, which shows that the cursor keeps
    // its number and rereads the record.
    table->go_to(3);
    ASSERT_EQ(table->sort("NAME"), 1);
    const std::string after = file_bytes("memo.dbf");
    const auto header_length = static_cast<std::size_t>(table->header.header_length);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, header_length), before.substr(0, header_length));
    EXPECT_EQ(file_bytes("memo.dbt"), memo);
    // The cursor is on record 3 again, which now holds another record.
    EXPECT_EQ(table->record_number(), 3);
    EXPECT_EQ(std::string(table->field_text(0)), "cecil     ");
    // Deleted records are sorted like the others, SET_DELETED or not.
    setting_by_index(SET_DELETED, "0");
    EXPECT_EQ(column(*table, 0), (std::vector<std::string>{"anna", "bea", "cecil"}));
    // The memo file did not change, yet each text still belongs to its name: the reference to it
    // is part of the record and moves along.
    EXPECT_EQ(column(*table, 4), (std::vector<std::string>{std::string(700, 'a'), "", "third"}));
    table->go_to(1);
    EXPECT_EQ(table->is_deleted(), 1);
    EXPECT_TRUE(others_can_lock("memo.dbf"));
}

TEST_F(Sort, IntoAnotherFile) {
    auto table = table_of("src.dbf", test::plain_fields(), {{"b", "2"}, {"c", "3"}, {"a", "1"}});
    const std::string before = file_bytes("src.dbf");
    const auto header_length = static_cast<std::size_t>(table->header.header_length);
    const auto record_length = static_cast<std::size_t>(table->record_length());
    // An existing output longer than the sorted table is cut to it.
    put_file("out.dbf", std::string(5000, 'x'));
    const std::string out = path("out.dbf");
    ASSERT_EQ(table->sort("NAME", out.c_str()), 1);
    EXPECT_EQ(file_bytes("src.dbf"), before);
    const std::string sorted = file_bytes("out.dbf");
    // Exactly the header and three records: none of the 5000 filler bytes is left, and no end mark
    // follows the last record.
    ASSERT_EQ(sorted.size(), header_length + 3 * record_length);
    EXPECT_EQ(sorted.substr(0, header_length), before.substr(0, header_length));
    dbf copy(out.c_str());
    ASSERT_EQ(copy.open(0), 1);
    EXPECT_EQ(column(copy, 0), (std::vector<std::string>{"a", "b", "c"}));
    // The quantities moved with their names; "a" was the third row and brought its 1 to the front.
    EXPECT_EQ(column(copy, 1), (std::vector<std::string>{"  1.00", "  2.00", "  3.00"}));

    // The table's own files are never outputs, nor is a path that cannot be
    // written.
    const std::string own_memo = create("memo.dbf", test::memo_fields());
    dbf with_memo(own_memo.c_str());
    ASSERT_EQ(with_memo.open(1), 1);
    append_rows(with_memo, {{"x", "1", "", "", "text"}});
    const std::string memo_before = file_bytes("memo.dbt");
    EXPECT_EQ(with_memo.sort("NAME", path("memo.dbt").c_str()), 0);
    EXPECT_EQ(file_bytes("memo.dbt"), memo_before);
    const std::string memo_table = file_bytes("memo.dbf");
    EXPECT_EQ(with_memo.sort("NAME", own_memo.c_str()), 0);
    EXPECT_EQ(file_bytes("memo.dbf"), memo_table);
    EXPECT_EQ(table->sort("NAME", path("no/such/folder/out.dbf").c_str()), 0);
    // An empty output name is an error and does not mean sorting in place.
    EXPECT_EQ(table->sort("NAME", ""), 0);
    // Holds after the two refused sorts as well as the good one: a failure must not leave the
    // source table locked.
    EXPECT_TRUE(others_can_lock("src.dbf"));
}

// Records of equal keys come out in the order they had, over a table big
// enough for the sort's runs of equal chunks to be long, with short records
// and long ones, folded and plain.
TEST_F(Sort, EqualKeysKeepTheirOrder) {
    setting_by_index(SET_OEMTOANSI, "1");
    const char* keys[] = {"Almos", "Álmos", "Bea", "Éva", "Eva", "Ödön", "Odon", "Zoli"};
    constexpr int count = 100000;
    for (const int width : {2, 12}) {  // records shorter than 12 bytes sort with four-byte chunks
        for (const char* hun_cmp : {"1", "0"}) {
            SCOPED_TRACE(testing::Message() << "key width " << width << ", SET_HUN_CMP " << hun_cmp);
            setting_by_index(SET_HUN_CMP, hun_cmp);
            const std::string p = create("stable.dbf", {{"KEY", 'C', static_cast<std::uint16_t>(width), 0, nullptr},
                                                        {"SEQ", 'N', 6, 0, nullptr}});
            {
                // Written at once, in the table's code page.
                std::string records;
                char seq[8];
                for (int k = 0; k < count; ++k) {
                    std::string key = ansi(keys[(k * 7919) % 8]);
                    platform::ansi_to_oem(key.data(), key.data());
                    key.resize(static_cast<std::size_t>(width), ' ');
                    std::snprintf(seq, sizeof seq, "%6d", k);
                    records += " " + key + seq;
                }
                std::string bytes = file_bytes("stable.dbf");
                bytes.replace(4, 4, test::le32(count));
                put_file("stable.dbf", bytes + records);
            }
            dbf table(p.c_str());
            ASSERT_EQ(table.open(1), 1);
            ASSERT_EQ(table.sort("KEY"), 1);
            const unsigned char* fold = std::strcmp(hun_cmp, "1") == 0 ? oem_fold_table() : nullptr;
            std::string previous_key;
            long previous_seq = -1;
            int out_of_order = 0;
            for (table.go_top(); !table.is_eof(); table.skip(1)) {
                std::string key(table.record.get() + 1, static_cast<std::size_t>(width));
                if (fold)
                    for (char& c : key) c = static_cast<char>(fold[static_cast<unsigned char>(c)]);
                const long seq = std::atol(table.field_text(1));
                if (key == previous_key && seq < previous_seq) ++out_of_order;
                previous_key = key;
                previous_seq = seq;
            }
            EXPECT_EQ(out_of_order, 0);
            EXPECT_EQ(table.record_count(), count);
        }
    }
}

// A numeric field orders by its value, blank ones (and null marks) first,
// alone or among other key fields; F fields too.
TEST_F(Sort, NumbersOrderByTheirValue) {
    for (const char type : {'N', 'F'}) {
        SCOPED_TRACE(type);
        test::table_image image{.fields = {{"G", 'C', 1, 0}, {"QTY", type, 8, 1}}, .records = ""};
        const char* values[] = {"0.5", "5.0", "-0.5", "-3.0", "10.0", "-20.0", "", "*****", "1e3", "-0.0", "0"};
        for (const char* group : {"b", "a"})
            for (const char* v : values) {
                char record[16];
                std::snprintf(record, sizeof record, " %s%8s", group, v);
                image.records += record;
                ++image.record_count;
            }
        put_file("n.dbf", image.bytes());
        const std::string p = path("n.dbf");
        dbf table(p.c_str());
        ASSERT_EQ(table.open(1), 1);
        // The values in order, without their leading spaces.
        const auto values_in_order = [&] {
            std::vector<std::string> order;
            for (const std::string& v : column(table, 1))
                order.push_back(v.substr(std::min(v.size(), v.find_first_not_of(' '))));
            return order;
        };
        ASSERT_EQ(table.sort("QTY"), 1);
        EXPECT_EQ(values_in_order(),
                  (std::vector<std::string>{"", "*****", "", "*****", "-20.0", "-20.0", "-3.0", "-3.0", "-0.5", "-0.5",
                                            "-0.0", "0", "-0.0", "0", "0.5", "0.5", "5.0", "5.0", "10.0", "10.0", "1e3",
                                            "1e3"}));
        ASSERT_EQ(table.sort("G+QTY"), 1);
        const std::vector<std::string> groups = column(table, 0);
        EXPECT_EQ(std::count(groups.begin(), groups.begin() + 11, "a"), 11);
        const std::vector<std::string> order = values_in_order();
        EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 11),
                  (std::vector<std::string>{"", "*****", "-20.0", "-3.0", "-0.5", "-0.0", "0", "0.5", "5.0", "10.0",
                                            "1e3"}));
    }
}

// Sorted into another file, a table with memo fields gives that file a
// memo file of its own holding the texts of its records: the copy and the
// table never share blocks. An output whose memo file would be the
// table's, by whatever name, is refused.
TEST_F(Sort, IntoAnotherFileWithItsOwnMemoTexts) {
    const std::string long_text(70000, 'l');
    auto table = table_of("r.dbf", test::memo_fields(),
                          {{"cecil", "", "", "", "third"}, {"anna", "", "", "", long_text}, {"bea", "", "", "", ""}});
    const std::string table_bytes = file_bytes("r.dbf"), memo_bytes = file_bytes("r.dbt");
    const std::string out = path("sorted.dbf");
    ASSERT_EQ(table->sort("NAME", out.c_str()), 1);
    EXPECT_EQ(file_bytes("r.dbf"), table_bytes);
    EXPECT_EQ(file_bytes("r.dbt"), memo_bytes);
    {
        dbf sorted(out.c_str());
        ASSERT_EQ(sorted.open(1), 1);
        EXPECT_EQ(sorted.memo_path, path("sorted.dbt"));
        EXPECT_EQ(column(sorted, 0), (std::vector<std::string>{"anna", "bea", "cecil"}));
        EXPECT_EQ(column(sorted, 4), (std::vector<std::string>{long_text.substr(0, 63999), "", "third"}));
        std::string whole;
        sorted.go_to(1);
        ASSERT_EQ(sorted.read_whole_memo(sorted.field_text(4), whole), 1);
        EXPECT_EQ(whole, long_text);
        // Its texts are its own.
        sorted.go_to(3);
        ASSERT_EQ(sorted.lock_record(), 1);
        ASSERT_EQ(sorted.write_memo(4, "changed"), 1);
    }
    EXPECT_EQ(file_bytes("r.dbt"), memo_bytes);
    EXPECT_EQ(column(*table, 4), (std::vector<std::string>{"third", long_text.substr(0, 63999), ""}));

    // The table's own memo file by another name: refused, nothing written.
    std::filesystem::create_hard_link(dir.path() / "r.dbt", dir.path() / "linked.dbt");
    EXPECT_EQ(table->sort("NAME", path("linked.dbf").c_str()), 0);
    EXPECT_EQ(table->last_failure(), dbf::failure::refused);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "linked.dbf"));
#ifndef _WIN32
    // Where names differ in letter case, R.DBF's memo file is found as
    // r.dbt: the table's. (Windows has only one file of both names.)
    EXPECT_EQ(table->sort("NAME", path("R.DBF").c_str()), 0);
    EXPECT_EQ(table->last_failure(), dbf::failure::refused);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "R.DBF"));
#endif
    EXPECT_EQ(file_bytes("r.dbt"), memo_bytes);
}

TEST_F(Sort, EmptyTablesAndLocks) {
    auto empty = table_of("empty.dbf", test::plain_fields(), {});
    dbf holder(empty->file_name());
    ASSERT_EQ(holder.open(1), 1);
    ASSERT_EQ(holder.lock_file(), 1);
    // An empty table is sorted without a lock; any other needs it.
    EXPECT_EQ(empty->sort("NAME"), 1);
    // Without records even an unknown field name succeeds, whereas the same key on a filled table
    // gives 0.
    EXPECT_EQ(empty->sort("NOPE"), 1);
    holder.unlock();

    auto table = table_of("t.dbf", test::plain_fields(), {{"b"}, {"a"}});
    const std::string before = file_bytes("t.dbf");
    dbf other(table->file_name());
    ASSERT_EQ(other.open(1), 1);
    ASSERT_EQ(other.lock_file(), 1);
    // The sort does not wait for the other object's lock but fails.
    EXPECT_EQ(table->sort("NAME"), 0);
    other.unlock();
    ASSERT_EQ(table->lock_record(), 1);  // a lock of its own stands in the way too
    EXPECT_EQ(table->sort("NAME"), 0);
    table->unlock();
    // Neither refused sort may have written anything; the next one, with all locks gone, succeeds.
    EXPECT_EQ(file_bytes("t.dbf"), before);
    EXPECT_EQ(table->sort("NAME"), 1);
    // A length of 0 means that the object holds no lock any more.
    EXPECT_EQ(table->lock_length, 0u);
}

}  // namespace
}  // namespace velkor
