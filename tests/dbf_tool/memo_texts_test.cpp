// velkor-dbf and memo texts: shown whole, kept apart in a sorted copy,
// never read from or written to a memo file that is not there, and written
// together with their record or not at all.
#include <chrono>
#include <filesystem>
#include <thread>

#include "dbase/dbf.h"
#include "tests/dbf_tool/tool_test_support.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

class MemoTexts : public test::DbfTool {
protected:
    void SetUp() override {
        ok({"create", "T", "NAME:C:8", "NOTE:M"});
        ok({"append", "T", "NAME=cecil", "NOTE=third"});
        ok({"append", "T", "NAME=anna", "NOTE=" + std::string(600, 'a')});
        ok({"append", "T", "NAME=bea"});
    }
    std::string memo = dir.file("people.dbt");
};

TEST_F(MemoTexts, ShownWholeHoweverLong) {
    const std::string text(100003, 'w');
    ok({"update", "T", "3", "NOTE=" + text});
    const std::string line = "3\t\tbea     \t" + text + "\n";
    EXPECT_NE(ok({"dump", "T"}).find(line), std::string::npos);
    EXPECT_NE(ok({"dump", "--csv", "T"}).find("bea," + text + "\r\n"), std::string::npos);
    EXPECT_EQ(ok({"locate", "T", "NAME", "bea"}), line);
    ok({"sort", "T", "NAME"});
    EXPECT_EQ(ok({"seek", "T", "NAME", "bea"}), "2\t\tbea     \t" + text + "\n");
    const std::string page = dir.file("p.html");
    ok({"html", "T", page});
    EXPECT_NE(test::read_file(page).find("<TD>" + text + "</TD>"), std::string::npos);
}

// A sorted copy gets a memo file of its own: its texts can change without
// changing the table's.
TEST_F(MemoTexts, ASortedCopyHasItsOwnMemoFile) {
    const std::string memo_before = test::read_file(memo);
    const std::string out = dir.file("sorted.dbf");
    ok({"sort", "T", "NAME", out});
    EXPECT_TRUE(fs::exists(dir.file("sorted.dbt")));
    const std::string sorted = "1\t\tanna    \t" + std::string(600, 'a') + "\n2\t\tbea     \t\n3\t\tcecil   \tthird\n";
    EXPECT_EQ(ok({"dump", out}), sorted);
    ok({"update", out, "3", "NOTE=" + std::string(700, 'c')});
    ok({"update", out, "1", "NOTE=short"});
    EXPECT_EQ(test::read_file(memo), memo_before);
    EXPECT_EQ(ok({"dump", "T"}),
              "1\t\tcecil   \tthird\n2\t\tanna    \t" + std::string(600, 'a') + "\n3\t\tbea     \t\n");
#ifndef _WIN32
    // R.DBF's memo file would be found as people.dbt's other-case twin:
    // an output whose memo file is the table's by any name is refused.
    const std::string upper = dir.file("PEOPLE.DBF");
    refused({"sort", "T", "NAME", upper}, dbf_tool::refused, "memo file");
    EXPECT_FALSE(fs::exists(upper));
    EXPECT_EQ(test::read_file(memo), memo_before);
#endif
}

// Only create makes a memo file. Without it the table opens for what needs
// no memo text; what needs one fails, naming the file, and creates nothing.
TEST_F(MemoTexts, AMissingMemoFileIsNeverCreated) {
    fs::remove(memo);
    EXPECT_NE(ok({"info", "T"}).find("\nmemo\tmissing\n"), std::string::npos);
    for (const std::vector<std::string>& needs_text :
         {std::vector<std::string>{"dump", "T"}, {"dump", "--csv", "T"}, {"update", "T", "1", "NOTE=x"},
          {"html", "T", dir.file("p.html")}, {"pack", "T"}, {"sort", "T", "NAME", dir.file("s.dbf")}}) {
        SCOPED_TRACE(needs_text[0]);
        refused(needs_text, dbf_tool::refused, "people.dbt");
        EXPECT_FALSE(fs::exists(memo));
    }
    EXPECT_FALSE(fs::exists(dir.file("p.html")));
    EXPECT_FALSE(fs::exists(dir.file("s.dbf")));
    EXPECT_FALSE(fs::exists(table + "2"));  // no half-made copy
    ok({"update", "T", "3", "NAME=beata"});
    ok({"sort", "T", "NAME"});
    ok({"delete", "T", "1"});
    EXPECT_FALSE(fs::exists(memo));
}

// While another process holds the memo file's header an update of a name
// and a memo text waits; when it gives up, nothing at all is written, and
// neither is an append, which leaves no record behind the count.
TEST_F(MemoTexts, ARecordChangesWithItsMemoTextsOrNotAtAll) {
    dbf holder(table.c_str());
    ASSERT_EQ(holder.open(1), 1);
    ASSERT_EQ(holder.memo_file->lock(0, 512), 1);
    const std::string table_before = test::read_file(table), memo_before = test::read_file(memo);
    for (const std::vector<std::string>& change :
         {std::vector<std::string>{"update", "T", "1", "NAME=changed", "NOTE=memo", "--wait", "0"},
          {"update", "T", "2", "NAME=changed", "NOTE=memo", "--wait", "0.1"},
          {"append", "T", "NAME=new", "NOTE=" + std::string(700, 'n'), "--wait", "0"}}) {
        SCOPED_TRACE(change[0] + " " + change[2]);
        refused(change, dbf_tool::busy, "the memo file is locked by another process");
        EXPECT_EQ(test::read_file(table), table_before);
        EXPECT_EQ(test::read_file(memo), memo_before);
    }
    // Released while the command waits: it goes ahead, all of it.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holder.memo_file->unlock(0, 512);
    });
    const test::result late = run({"update", "T", "1", "NAME=changed", "NOTE=memo"});
    release.join();
    EXPECT_EQ(late.status, 0) << late.err;
    EXPECT_EQ(ok({"dump", "T"}).substr(0, 22), "1\t\tchanged \tmemo\n2\t\tan");
}

}  // namespace
}  // namespace velkor
