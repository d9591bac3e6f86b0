// What velkor-dbf takes from outside: text files to append (lines of
// either ending, all or nothing), what begins as a table and is none,
// tables it may only read, and control characters that must not reach the
// terminal raw.
#include <filesystem>

#include "tests/dbf_tool/tool_test_support.h"
#include "tests/support/read_only_files.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

class Sources : public test::DbfTool {
protected:
    void SetUp() override { ok({"create", "T", "NAME:C:6", "QTY:N:5:1", "OK:L"}); }
};

TEST_F(Sources, TextLinesEndWithLfOrCrLf) {
    put("lf.txt", "anna    1.5T\nbea\r\ncecil");
    ok({"append-from", "T", dir.file("lf.txt")});
    // A short line leaves spaces: blank values, which stay blank.
    EXPECT_EQ(ok({"dump", "T"}), "1\t\tanna  \t  1.5\tT\n2\t\tbea   \t     \t \n3\t\tcecil \t     \t \n");
    EXPECT_EQ(test::read_file(table).find('\0', 130), std::string::npos);  // none in the records
    EXPECT_EQ(ok({"locate", "T", "NAME", "bea"}).substr(0, 3), "2\t\t");
}

TEST_F(Sources, ALineLongerThanARecordAppendsNothing) {
    const std::string before = bytes("people.dbf");
    put("long.txt", "anna\nbea\n" + std::string(5000, 'x') + "\ncecil\n");
    refused({"append-from", "T", dir.file("long.txt")}, dbf_tool::refused, "line 3 is longer than a record");
    EXPECT_EQ(bytes("people.dbf"), before);
}

// What begins as a table and does not open as one is refused, never read
// as lines of text: a damaged table, the table's own memo file.
TEST_F(Sources, WhatBeginsAsATableIsNoText) {
    ok({"create", dir.file("memo.dbf"), "NAME:C:6", "NOTE:M"});
    ok({"append", dir.file("memo.dbf"), "NAME=x", "NOTE=text"});
    std::string damaged = bytes("memo.dbf");
    damaged[10] = '\x01';  // record_length 1
    put("damaged.dbf", damaged);
    const std::string before = bytes("people.dbf");
    refused({"append-from", "T", dir.file("damaged.dbf")}, dbf_tool::refused, "begins as a dBase table does");
    refused({"append-from", dir.file("memo.dbf"), dir.file("memo.dbt")}, dbf_tool::refused, "its memo file");
    EXPECT_EQ(bytes("people.dbf"), before);
    EXPECT_EQ(ok({"dump", dir.file("memo.dbf")}), "1\t\tx     \ttext\n");
}

// A table that may only be read: what only reads it works at once, what
// would write it fails at once, saying why (no waiting for a lock).
TEST_F(Sources, ReadOnlyTables) {
    ok({"append", "T", "NAME=anna", "QTY=1"});
    test::read_only_files files({"people.dbf"});
    platform::scoped_file_system use(files);
    EXPECT_EQ(ok({"dump", "T"}), "1\t\tanna  \t  1.0\t \n");
    ok({"info", "T"});
    EXPECT_EQ(ok({"seek", "T", "NAME", "anna"}).substr(0, 3), "1\t\t");
    ok({"locate", "T", "NAME", "anna"});
    ok({"html", "T", dir.file("p.html")});
    ok({"text", "T", dir.file("p.txt")});
    ok({"sort", "T", "NAME", dir.file("sorted.dbf")});
    EXPECT_EQ(ok({"copy-structure", "T"}), table + "3\n");
    EXPECT_EQ(ok({"pack", "T"}), table + "4\n");
    for (const std::vector<std::string>& writes :
         {std::vector<std::string>{"append", "T", "NAME=x"}, {"update", "T", "1", "NAME=x"}, {"delete", "T", "1"},
          {"sort", "T", "NAME"}, {"append-from", "T", dir.file("p.txt")}}) {
        SCOPED_TRACE(writes[0]);
        refused(writes, dbf_tool::refused, "cannot be written (it is read-only)");
    }
}

// Control characters in names and values reach the terminal as \xHH from
// info and dump; CSV keeps them, as data.
TEST_F(Sources, ControlCharactersAreShownNotSent) {
    ok({"append", "T", "NAME=a\x1B[Jb\a"});
    std::string with_name = bytes("people.dbf");
    with_name[33] = '\x1B';  // NAME -> N\x1BME
    put("people.dbf", with_name);
    EXPECT_EQ(ok({"dump", "T"}), "1\t\ta\\x1B[Jb\\x07\t     \t \n");
    EXPECT_NE(ok({"info", "T"}).find("field\tN\\x1BME\tC"), std::string::npos);
    EXPECT_EQ(ok({"dump", "--csv", "T"}), "N\x1BME,QTY,OK\r\na\x1B[Jb\a,,\r\n");
}

}  // namespace
}  // namespace velkor
