// Finding records: bisection on the key fields of a sorted table, and the
// walk for one field's value.
#include <cstdio>
#include <map>

#include "dbase/dbf.h"
#include "platform/codepage.h"
#include "tests/dbase/dbf_test_support.h"

namespace velkor {
namespace {

class Seek : public test::DbfTest {
protected:
    void SetUp() override {
        DbfTest::SetUp();
        setting_by_index(SET_OEMTOANSI, "0");
    }
    // A table of the fields KEY C(width) and NO C(6), one record per key in
    // this order, NO holding the record's number; written byte by byte.
    std::string table_of(const std::string& name, const std::vector<std::string>& keys, int width) {
        test::table_image image{.record_count = static_cast<std::int32_t>(keys.size()),
                                .fields = {{"KEY", 'C', width, 0}, {"NO", 'C', 6, 0}},
                                .records = {}};
        char number[24];
        for (std::size_t i = 0; i < keys.size(); ++i) {
            std::snprintf(number, sizeof number, "%-6zu", i + 1);
            image.records += " " + keys[i] + std::string(static_cast<std::size_t>(width) - keys[i].size(), ' ') + number;
        }
        put_file(name, image.bytes());
        return path(name);
    }
    static constexpr int key_only[] = {0, -1};
};

// Every key present is found at its first record; keys that are not there
// are not found.
TEST_F(Seek, FindsTheFirstRecordOfEachKey) {
    struct table_case {
        std::vector<std::string> keys;     // sorted
        std::vector<std::string> absent;
    };
    std::vector<table_case> cases = {
        {{"b"}, {"a", "c", ""}},
        {{"b", "d"}, {"a", "c", "e"}},
        {{"b", "b"}, {"a", "c"}},
        {{"b", "d", "f"}, {"a", "c", "e", "g"}},
        {{"b", "b", "d"}, {"a", "c", "e"}},
        {{"b", "d", "d"}, {"a", "c", "e"}},
        {{"b", "b", "b"}, {"a", "c"}},
    };
    // 100,000 records: the even numbers, each three times.
    table_case big;
    char key[8];
    for (int i = 0; i < 100000; ++i) {
        std::snprintf(key, sizeof key, "%06d", 2 * (i / 3));
        big.keys.push_back(key);
    }
    for (int k : {-1, 1, 3, 33331, 66665, 66667, 99999}) {
        std::snprintf(key, sizeof key, "%06d", k);
        big.absent.push_back(key);
    }
    cases.push_back(big);

    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys.size() << " records from " << c.keys.front());
        const int width = static_cast<int>(c.keys.front().size());
        const std::string p = table_of("seek.dbf", c.keys, width);
        dbf table(p.c_str());
        ASSERT_EQ(table.open(0), 1);
        table.set_key_fields(key_only);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            if (i > 0 && c.keys[i] == c.keys[i - 1]) continue;
            const std::int32_t met = table.seek(c.keys[i].c_str());
            ASSERT_NE(met, 0) << c.keys[i];
            EXPECT_EQ(std::string(table.field_text(0)), c.keys[i]);
            ASSERT_EQ(table.record_number(), static_cast<std::int32_t>(i + 1)) << c.keys[i];
            EXPECT_EQ(std::string(table.field_text(0)), c.keys[table.record_number() - 1]);
            EXPECT_GE(met, table.record_number());
        }
        for (const std::string& missing : c.absent) {
            EXPECT_EQ(table.seek(missing.c_str()), 0) << missing;
        }
    }
}

// seek compares as sort orders: in a table sorted either way, in either
// code page, every record's key finds the first record of that key, and a
// key that no record holds is not found, also when it folds to one that is
// there (Odon beside Ödön).
// Under Wine every read of a file asks the Wine server about locks: the
// Windows build seeks in a smaller big table.
#ifdef _WIN32
constexpr std::size_t big_table = 20000;
#else
constexpr std::size_t big_table = 100000;
#endif

TEST_F(Seek, FindsWhatTheSortOrdered) {
    const std::vector<std::string> names = {"Anna", "Ede", "Éva", "Ödön", "Olga", "Őr", "Zoli", "Ábel",
                                            "Álmos", "Almos", "ülés", "Űr", "Íris", "Óra", "Kovács"};
    const std::vector<std::string> absent = {"Odon", "Eva", "Aaa", "Zzz", "Or", "Abel", "Öz", ""};
    for (const std::size_t count : {std::size_t{1}, std::size_t{2}, std::size_t{3}, big_table}) {
        // The names, then numbered ones past them, all of them scrambled.
        std::vector<std::string> keys;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t n = (k * 7919) % count;
            keys.push_back(n < names.size() * 3 ? names[n % names.size()]
                                                : names[n % names.size()] + " " + std::to_string(n));
        }
        for (const char* oem : {"1", "0"})
            for (const char* hun_cmp : {"1", "0"}) {
                SCOPED_TRACE(testing::Message() << count << " records, SET_OEMTOANSI " << oem << ", SET_HUN_CMP "
                                                << hun_cmp);
                setting_by_index(SET_OEMTOANSI, oem);
                setting_by_index(SET_HUN_CMP, hun_cmp);
                const std::string p = create("hu.dbf", {{"NAME", 'C', 14, 0, nullptr}, {"NO", 'N', 6, 0, nullptr}});
                {
                    std::string records;
                    char number[24];
                    for (std::size_t k = 0; k < keys.size(); ++k) {
                        std::string key = test::ansi(keys[k]);
                        if (*oem == '1') platform::ansi_to_oem(key.data(), key.data());
                        key.resize(14, ' ');
                        std::snprintf(number, sizeof number, "%6zu", k);
                        records += " " + key + number;
                    }
                    std::string bytes = file_bytes("hu.dbf");
                    bytes.replace(4, 4, test::le32(static_cast<std::uint32_t>(keys.size())));
                    put_file("hu.dbf", bytes + records);
                }
                dbf table(p.c_str());
                ASSERT_EQ(table.open(1), 1);
                ASSERT_EQ(table.sort("NAME"), 1);
                // Where each key first stands after the sort.
                std::map<std::string, std::int32_t> first;
                std::vector<std::string> sorted;
                for (table.go_top(); !table.is_eof(); table.skip(1)) {
                    sorted.emplace_back(table.field_text(0));
                    first.emplace(sorted.back(), table.record_number());
                }
                table.set_key_fields(key_only);
                int wrong = 0;
                for (const std::string& key : sorted) {
                    const std::int32_t met = table.seek(key.c_str());
                    if (met == 0 || table.record_number() != first[key]) ++wrong;
                }
                EXPECT_EQ(wrong, 0);
                for (const std::string& name : absent) {
                    std::string key = test::ansi(name);
                    key.resize(14, ' ');
                    EXPECT_EQ(table.seek(key.c_str()), 0) << name;
                }
            }
    }
}

// Numbers are found by their value, as the sort orders them.
TEST_F(Seek, NumericKeyFields) {
    test::table_image image{.fields = {{"QTY", 'N', 6, 1}, {"NO", 'C', 6, 0}}, .records = ""};
    for (const char* value : {"   -20", "  -3.0", "  -0.5", "   0.5", "     5", "  10.0"}) {
        image.records += std::string(" ") + value + "      ";
        ++image.record_count;
    }
    put_file("n.dbf", image.bytes());
    const std::string p = path("n.dbf");
    dbf table(p.c_str());
    ASSERT_EQ(table.open(0), 1);
    table.set_key_fields(key_only);
    for (const auto& [key, at] : {std::pair{"   5.0", 5}, {"  -0.5", 3}, {"   -20", 1}, {"    10", 6}}) {
        EXPECT_NE(table.seek(key), 0) << key;
        EXPECT_EQ(table.record_number(), at) << key;
    }
    EXPECT_EQ(table.seek("     7"), 0);
}

TEST_F(Seek, PartialKeysAndSeveralKeyFields) {
    const std::string p = table_of("names.dbf", {"AA", "ABA", "ABB", "ABC", "B"}, 4);
    dbf table(p.c_str());
    ASSERT_EQ(table.open(0), 1);
    table.set_key_fields(key_only);
    struct seek_case {
        const char* key;
        int partial;
        std::int32_t first;  // 0: not found
    };
    const seek_case cases[] = {
        {"AB", 1, 2}, {"ABB", 1, 3}, {"A", 1, 1}, {"B", 1, 5}, {"C", 1, 0}, {"", 1, 1},
        // A whole key is the field at its full width.
        {"ABB", 0, 0}, {"ABB ", 0, 3}, {"AB  ", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.key << "\" partial " << c.partial);
        const std::int32_t met = table.seek(c.key, c.partial);
        EXPECT_EQ(met != 0, c.first != 0);
        if (c.first) {
            EXPECT_EQ(table.record_number(), c.first);
        }
    }
    // Two key fields compare as their texts put together.
    static constexpr int both[] = {0, 1, -1};
    EXPECT_EQ(table.set_key_fields(both), both);
    EXPECT_NE(table.seek("ABC 4     "), 0);
    EXPECT_EQ(table.record_number(), 4);
    EXPECT_EQ(table.seek("ABC 5     "), 0);
    EXPECT_NE(table.seek("ABC 4", 1), 0);
}

TEST_F(Seek, NothingToSearch) {
    const std::string empty = table_of("empty.dbf", {}, 3);
    dbf none(empty.c_str());
    ASSERT_EQ(none.open(0), 1);
    none.set_key_fields(key_only);
    EXPECT_EQ(none.seek(""), 0);
    EXPECT_EQ(none.seek("a", 1), 0);

    // Without key fields there is no key to compare: not found, and the
    // cursor stays.
    const std::string p = table_of("t.dbf", {"a", "b", "c"}, 1);
    dbf table(p.c_str());
    ASSERT_EQ(table.open(0), 1);
    table.go_to(3);
    EXPECT_EQ(table.seek("a"), 0);
    EXPECT_EQ(table.record_number(), 3);

    // Hidden records are passed over: the first visible match is current.
    const std::string q = table_of("hidden.dbf", {"a", "b", "b", "b"}, 1);
    {
        dbf writer(q.c_str());
        ASSERT_EQ(writer.open(1), 1);
        writer.go_to(2);
        ASSERT_EQ(writer.lock_record(), 1);
        ASSERT_EQ(writer.delete_record(), 1);
    }
    setting_by_index(SET_DELETED, "1");
    dbf hidden(q.c_str());
    ASSERT_EQ(hidden.open(0), 1);
    hidden.set_key_fields(key_only);
    EXPECT_NE(hidden.seek("b"), 0);
    EXPECT_EQ(hidden.record_number(), 3);
}

TEST_F(Seek, LocateWalksFromTheCurrentRecord) {
    const std::string p = create("people.dbf", test::plain_fields());
    {
        dbf writer(p.c_str());
        ASSERT_EQ(writer.open(1), 1);
        append_rows(writer, {{"anna", "1"}, {"bea", "2"}, {"anna", "3"}, {"cecil", "4"}, {"anna", "5"}});
        writer.go_to(5);
        ASSERT_EQ(writer.lock_record(), 1);
        ASSERT_EQ(writer.delete_record(), 1);
    }
    dbf table(p.c_str());
    ASSERT_EQ(table.open(0), 1);
    struct locate_case {
        std::int32_t from;
        const char* deleted;  // SET_DELETED
        const char* name;
        const char* value;
        int result;
        std::int32_t at;
    };
    const locate_case cases[] = {
        {1, "0", "NAME", "anna      ", 1, 1},
        {2, "0", "name", "anna      ", 1, 3},
        {4, "0", "NAME", "anna      ", 1, 5},
        {4, "1", "NAME", "anna      ", 0, 4},  // the last visible record
        {1, "0", "NAME", "anna", 0, 5},        // trailing spaces count
        {1, "0", "OK", " ", 1, 1},
        {2, "0", "QTY", "  3.00", 0, 2},       // numbers are not searched
        {2, "0", "NOPE", "", 1, 2},            // a name that is no field reads ""
        {2, "0", "NOPE", "anna", 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " " << c.name << "=\"" << c.value << '"');
        setting_by_index(SET_DELETED, "0");
        table.go_to(c.from);
        setting_by_index(SET_DELETED, c.deleted);
        EXPECT_EQ(table.locate(c.name, c.value), c.result);
        EXPECT_EQ(table.record_number(), c.at);
    }
}

}  // namespace
}  // namespace velkor
