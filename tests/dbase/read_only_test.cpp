// A table that this process may only read: what only reads it works,
// without the table lock that the system does not give on such a file;
// what would write it fails at once, saying that it is read-only.
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "dbase/dbf.h"
#include "tests/dbase/dbf_test_support.h"
#include "tests/support/read_only_files.h"

namespace velkor {
namespace {

class ReadOnly : public test::DbfTest {
protected:
    void SetUp() override {
        DbfTest::SetUp();
        setting_by_index(SET_OEMTOANSI, "0");
        p = create("ro.dbf", test::memo_fields());
        dbf table(p.c_str());
        ASSERT_EQ(table.open(1), 1);
        append_rows(table, {{"cecil", "3", "", "", "third"}, {"anna", "1", "", "", "first"}});
    }
    std::string p;
};

TEST_F(ReadOnly, ReadingWorksAndWritingIsRefusedAtOnce) {
    char name[512];
    for (const char* read_only : {"ro.dbf", "ro.dbt"}) {
        SCOPED_TRACE(read_only);
        const std::string table_bytes = file_bytes("ro.dbf"), memo_bytes = file_bytes("ro.dbt");
        test::read_only_files files({read_only});
        platform::scoped_file_system use(files);
        {
            dbf table(p.c_str());
            EXPECT_EQ(table.open(1), 0);
            EXPECT_EQ(table.why_not_open(), std::string(read_only) == "ro.dbf" ? dbf::open_failure::table_read_only
                                                                               : dbf::open_failure::memo_read_only);
            EXPECT_EQ(table.last_failure(), dbf::failure::read_only);
        }
        dbf table(p.c_str());
        ASSERT_EQ(table.open(0), 1);
        ASSERT_EQ(table.export_html(path("ro.html").c_str(), "t", nullptr), 1);
        EXPECT_NE(file_bytes("ro.html").find("<TD>third</TD>"), std::string::npos);
        ASSERT_EQ(table.export_text(path("ro.txt").c_str()), 1);
        ASSERT_EQ(table.sort("NAME", path("sorted.dbf").c_str()), 1);
        ASSERT_EQ(table.pack_copy(name, sizeof name), 1);
        std::filesystem::remove(name);
        std::filesystem::remove(p + "T");
        ASSERT_EQ(table.copy_structure(name, sizeof name), 1);
        std::filesystem::remove(name);
        std::filesystem::remove(p + "T");
        {
            dbf sorted(path("sorted.dbf").c_str());
            ASSERT_EQ(sorted.open(0), 1);
            EXPECT_EQ(test::column(sorted, 4), (std::vector<std::string>{"first", "third"}));
        }
        // Writing: refused, whatever the lock.
        EXPECT_EQ(table.sort("NAME"), 0);
        EXPECT_EQ(table.last_failure(), dbf::failure::read_only);
        EXPECT_EQ(table.append_from(path("ro.txt").c_str()), 0);
        EXPECT_EQ(table.last_failure(), dbf::failure::read_only);
        EXPECT_EQ(file_bytes("ro.dbf"), table_bytes);
        EXPECT_EQ(file_bytes("ro.dbt"), memo_bytes);
    }
}

#ifndef _WIN32
// A table of another user, which the mode lets its owner write: to this
// process it is as read-only as one marked so, and writing is refused at
// once (not taken for another process's lock, which would be waited for).
TEST_F(ReadOnly, ATableOfAnotherUserIsReadOnlyToUs) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run as another user";
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    for (const char* file : {"ro.dbf", "ro.dbt"}) ASSERT_EQ(::chmod(path(file).c_str(), 0644), 0);
    EXPECT_EXIT(
        {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(2);
            dbf table(p.c_str());
            if (table.open(1) != 0 || table.why_not_open() != dbf::open_failure::table_read_only ||
                table.last_failure() != dbf::failure::read_only)
                std::_Exit(3);
            dbf reader(p.c_str());
            std::_Exit(reader.open(0) == 1 && test::column(reader, 4) == std::vector<std::string>{"third", "first"}
                           ? 0
                           : 4);
        },
        testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace velkor
