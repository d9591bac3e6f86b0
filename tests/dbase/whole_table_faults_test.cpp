// A file call that fails anywhere inside a whole-table operation (sorting,
// export, copies, appending): the operation reports it, the table keeps its
// records as they were (a sort and a failed copy leave it byte for byte),
// no half-made copy is left, and the table lock is given back. Each
// operation runs once for every single call of every kind that it makes,
// that call failing, and those that write new files on a disk that fills up.
#include <filesystem>
#include <functional>

#include "dbase/dbf.h"
#include "tests/dbase/dbf_test_support.h"
#include "tests/support/file_faults.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

struct operation {
    const char* what;
    bool changes_table;                        // appends, or sorts in place
    std::function<int(dbf&, const std::string& folder)> run;
    // On a fresh object, after the operation succeeded.
    std::function<void(dbf&, const std::string& folder)> check_done;
};

class WholeTableFaults : public test::DbfTest {
protected:
    void SetUp() override {
        DbfTest::SetUp();
        setting_by_index(SET_OEMTOANSI, "0");
        const std::string p = create("f.dbf", test::memo_fields());
        dbf table(p.c_str());
        ASSERT_EQ(table.open(1), 1);
        append_rows(table, {{"cecil", "3", "20240101", "T", "third text"},
                            {"anna", "1", "", "F", std::string(700, 'a')},
                            {"bea", "2", "", "", ""}});
        table.close();
        table_bytes = file_bytes("f.dbf");
        memo_bytes = file_bytes("f.dbt");
        put_file("source.txt", "dora        4.00\r\nemil        5.00\r\n");
    }

    // The files of the folder besides the table, its memo file and the
    // text source: what an operation left.
    std::vector<std::string> made() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string n = entry.path().filename().string();
            if (n != "f.dbf" && n != "f.dbt" && n != "source.txt") names.push_back(n);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    void clear_made() const {
        for (const std::string& n : made()) fs::remove(dir.path() / n);
    }

    // What a fresh object finds after a run that failed.
    void check_failed(const operation& op) {
        EXPECT_EQ(made(), std::vector<std::string>{}) << "a half-made output stays";
        EXPECT_EQ(file_bytes("f.dbt"), memo_bytes);
        const std::string bytes = file_bytes("f.dbf");
        if (!op.changes_table) {
            EXPECT_EQ(bytes, table_bytes);
            return;
        }
        // An append that failed counts the records that were there, as they
        // were; what it wrote beyond them is no record.
        const std::string p = path("f.dbf");
        dbf table(p.c_str());
        ASSERT_EQ(table.open(0), 1);
        EXPECT_EQ(table.record_count(), 3);
        const auto end = static_cast<std::size_t>(table.header.header_length + 3 * table.record_length());
        EXPECT_EQ(bytes.substr(0, end), table_bytes.substr(0, end));
    }

    std::string table_bytes, memo_bytes;
};

std::vector<std::string> names_of(dbf& table) { return test::column(table, 0); }

TEST_F(WholeTableFaults, AFailedCallChangesNothing) {
    static char name[512];
    const operation operations[] = {
        {"sort in place", true, [](dbf& t, const std::string&) { return t.sort("NAME"); },
         [](dbf& t, const std::string&) {
             EXPECT_EQ(names_of(t), (std::vector<std::string>{"anna", "bea", "cecil"}));
             t.go_to(1);
             EXPECT_EQ(std::string(t.read_memo(t.field_text(4))), std::string(700, 'a'));
         }},
        {"sort into a file", false,
         [](dbf& t, const std::string& folder) { return t.sort("NAME", (folder + "/sorted.dbf").c_str()); },
         [](dbf&, const std::string& folder) {
             dbf sorted((folder + "/sorted.dbf").c_str());
             ASSERT_EQ(sorted.open(0), 1);
             EXPECT_EQ(names_of(sorted), (std::vector<std::string>{"anna", "bea", "cecil"}));
         }},
        {"pack", false, [](dbf& t, const std::string&) { return t.pack_copy(name, sizeof name); },
         [](dbf&, const std::string&) {
             dbf copy(name);
             ASSERT_EQ(copy.open(0), 1);
             EXPECT_EQ(names_of(copy), (std::vector<std::string>{"cecil", "anna", "bea"}));
             EXPECT_EQ(test::column(copy, 4),
                       (std::vector<std::string>{"third text", std::string(700, 'a'), ""}));
         }},
        {"copy_structure", false, [](dbf& t, const std::string&) { return t.copy_structure(name, sizeof name); },
         [](dbf&, const std::string&) {
             dbf copy(name);
             ASSERT_EQ(copy.open(0), 1);
             EXPECT_EQ(copy.record_count(), 0);
         }},
        {"export_html", false,
         [](dbf& t, const std::string& folder) { return t.export_html((folder + "/p.html").c_str(), "t", nullptr); },
         [](dbf&, const std::string& folder) {
             EXPECT_NE(test::read_file(folder + "/p.html").find("<TD>bea       </TD>"), std::string::npos);
         }},
        {"export_text", false,
         [](dbf& t, const std::string& folder) { return t.export_text((folder + "/p.txt").c_str()); },
         [](dbf&, const std::string& folder) { EXPECT_EQ(test::read_file(folder + "/p.txt").size(), 3u * 37); }},
        {"append_from a text", true,
         [](dbf& t, const std::string& folder) { return t.append_from((folder + "/source.txt").c_str()); },
         [](dbf& t, const std::string&) {
             EXPECT_EQ(names_of(t), (std::vector<std::string>{"cecil", "anna", "bea", "dora", "emil"}));
         }},
    };
    using countdown = platform::faulty_file_system::countdown;
    const std::pair<const char*, countdown platform::faulty_file_system::*> kinds[] = {
        {"open", &platform::faulty_file_system::opens},   {"read", &platform::faulty_file_system::reads},
        {"write", &platform::faulty_file_system::writes}, {"seek", &platform::faulty_file_system::seeks},
        {"lock", &platform::faulty_file_system::locks},   {"close", &platform::faulty_file_system::closes},
    };
    const std::string folder = dir.path().string();
    for (const operation& op : operations) {
        // Each call of each kind failing in turn, until the operation makes
        // no more calls of that kind; then, for the operations that write new
        // files, a disk with room for only so many bytes (the fault layer
        // counts overwritten bytes too, which a real disk does not).
        std::vector<std::function<void(platform::faulty_file_system&)>> faults;
        for (const auto& [kind, member] : kinds)
            faults.push_back([member = member](platform::faulty_file_system& f) { (f.*member).fail_at = 1; });
        if (!op.changes_table)
            for (std::int64_t room : {0, 40, 600, 1100})
                faults.push_back([room](platform::faulty_file_system& f) { f.disk_space = room; });
        for (std::size_t i = 0; i < faults.size(); ++i) {
            for (int n = 1;; ++n) {
                SCOPED_TRACE(testing::Message() << op.what << ", fault " << i << ", call " << n);
                put_file("f.dbf", table_bytes);
                put_file("f.dbt", memo_bytes);
                clear_made();
                int result = 0;
                int failures = 0;
                bool full = false;
                {
                    const std::string p = path("f.dbf");
                    dbf table(p.c_str());
                    ASSERT_EQ(table.open(1), 1);
                    table.go_to(2);
                    platform::faulty_file_system layer;
                    faults[i](layer);
                    for (countdown* c : {&layer.opens, &layer.reads, &layer.writes, &layer.seeks, &layer.locks,
                                         &layer.closes})
                        if (c->fail_at) c->fail_at = n;
                    {
                        platform::scoped_file_system use(layer);
                        result = op.run(table, folder);
                    }
                    for (countdown* c : {&layer.opens, &layer.reads, &layer.writes, &layer.seeks, &layer.locks,
                                         &layer.closes})
                        failures += c->failures;
                    full = layer.disk_space == 0;
                    EXPECT_EQ(table.lock_length, 0u) << "the table lock is kept";
                    if (result == 0) {
                        EXPECT_TRUE(failures > 0 || full) << "failed without a fault";
                    }
                    dbf other(p.c_str());
                    ASSERT_EQ(other.open(1), 1);
                    EXPECT_EQ(other.lock_file(), 1) << "the table stays locked";
                }
                if (result) {
                    const std::string p = path("f.dbf");
                    dbf table(p.c_str());
                    ASSERT_EQ(table.open(0), 1);
                    op.check_done(table, folder);
                    if (!op.changes_table) {
                        EXPECT_EQ(file_bytes("f.dbf"), table_bytes);
                    }
                } else {
                    check_failed(op);
                }
                // Faults by count go on while they strike; the disk once.
                if (failures == 0 || i >= std::size(kinds)) break;
            }
        }
    }
}

}  // namespace
}  // namespace velkor
