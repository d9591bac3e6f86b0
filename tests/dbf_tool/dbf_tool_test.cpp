// velkor-dbf's commands, run in-process: what they print, what they write,
// and their exit statuses.
#include "tools/dbf_tool/dbf_tool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "dbase/dbf.h"
#include "tests/dbf_tool/tool_test_support.h"

namespace velkor {
namespace {

// Each test drives the tool the way a user would, with a command's arguments, and checks the
// printed text, the exit status and, where it matters, the bytes on disk. `ok` hands back what a
// command printed, while `run` gives status, output and error text for calls that may fail. A test
// first builds its table through the tool itself, so later expectations rest on `create` and
// `append` working. Statuses separate bad arguments or values (2), operations that could not be
// done (1) and locks held elsewhere (3). Some tests open the same table directly as well, to store
// bytes or hold locks.
class DbfTool : public test::DbfTool {
protected:
    // Three records that between them cover the awkward cases: accented letters, a number to be
    // rounded, a memo with a backslash, tab and line break, a comma and quotes in a name, leading
    // blanks, and empty fields. Record 2 ends up marked deleted but stays in the file, so tests
    // can tell commands that skip deleted records from those that keep them. Field names are given
    // in either letter case on purpose.
    void make_people() {
        ok({"create", "T", "name:C:12", "qty:N:7:2", "born:D", "ok:L", "note:M"});
        ok({"append", "T", "NAME=Árvíztűrő", "QTY=3.14159", "BORN=2024-02-29", "OK=y", "NOTE=first\\line\ttab\r\nend"});
        ok({"append", "T", "name=Bob, \"the\" o", "qty=-2"});
        ok({"append", "T", "name=  Cecil  ", "note=Őz"});
        ok({"delete", "T", "2"});
    }
};

using test::result;

TEST_F(DbfTool, InfoShowsTheHeaderAndTheFields) {
    make_people();
    const std::string bytes = test::read_file(table);
    // The date bytes are taken from the file itself, so the expected text does not depend on the
    // day the test runs.
    const std::string updated = std::to_string(static_cast<unsigned char>(bytes[1])) + "\t" +
                                std::to_string(static_cast<unsigned char>(bytes[2])) + "\t" +
                                std::to_string(static_cast<unsigned char>(bytes[3]));
    // The lengths follow from the five fields: 32 bytes of header, 5 * 32 of field descriptors and
    // 2 more give 194; the deletion mark and the widths 12 + 7 + 8 + 1 + 10 give 39.
    EXPECT_EQ(ok({"info", "T"}), "version\t0x83\n"
                                 "updated\t" + updated + "\n"
                                 "records\t3\n"
                                 "header_length\t194\n"
                                 "record_length\t39\n"
                                 "language\t0x64\n"
                                 "memo\t" + dir.file("people.dbt") + "\n"
                                 "field\tNAME\tC\t12\t0\n"
                                 "field\tQTY\tN\t7\t2\n"
                                 "field\tBORN\tD\t8\t0\n"
                                 "field\tOK\tL\t1\t0\n"
                                 "field\tNOTE\tM\t10\t0\n");
    // Replaces the table by one without a memo field, so the version drops to 0x03 and the memo
    // line goes away.
    ok({"create", "T", "--force", "--ansi", "A:C:1"});
    const std::string plain = ok({"info", "T"});
    EXPECT_EQ(plain.substr(0, 13), "version\t0x03\n");
    EXPECT_NE(plain.find("\nlanguage\t0xC8\n"), std::string::npos);
    EXPECT_EQ(plain.find("\nmemo\t"), std::string::npos);
}

TEST_F(DbfTool, DumpWalksTheRecords) {
    make_people();
    // Columns are record number, deletion mark, then the fields at full width: 3.14159 in a 7:2
    // field becomes "   3.14". Backslash, tab and line break in a memo are escaped, which keeps
    // each record on one line.
    const std::string all = "1\t\tÁrvíztűrő   \t   3.14\t20240229\tT\tfirst\\\\line\\ttab\\r\\nend\n"
                            "2\t*\tBob, \"the\" o\t  -2.00\t        \t \t\n"
                            "3\t\t  Cecil     \t       \t        \t \tŐz\n";
    EXPECT_EQ(ok({"dump", "T"}), all);
    // Options stand before or after the command word.
    EXPECT_EQ(ok({"--no-deleted", "dump", "T"}), all.substr(0, all.find("2\t*")) + all.substr(all.find("3\t")));
    EXPECT_EQ(ok({"dump", "T", "--no-deleted"}), ok({"--no-deleted", "dump", "T"}));
    // CSV differs from the plain dump: values lose their padding on both sides, the deleted record
    // is missing without any option, and the memo keeps its real line break inside quotes.
    EXPECT_EQ(ok({"dump", "--csv", "T"}),
              "NAME,QTY,BORN,OK,NOTE\r\n"
              "Árvíztűrő,3.14,20240229,T,\"first\\line\ttab\r\nend\"\r\n"
              "Cecil,,,,Őz\r\n");
    EXPECT_EQ(ok({"dump", "--csv", "T"}), ok({"--csv", "dump", "T"}));
}

// New tables are in code page 852 unless --ansi, and say so in their
// language byte, which then decides over --ansi; a table without one (or
// with one of another code page) goes by --ansi.
TEST_F(DbfTool, TablesAreInTheDosCodePageUnlessAnsi) {
    make_people();
    std::string bytes = test::read_file(table);
    EXPECT_NE(bytes.find("\xB5rv\xA1zt\xFBr\x8B"), std::string::npos);  // Árvíztűrő in 852
    // Seven bytes are the number, two tabs, a two-byte UTF-8 letter and "rv". The language byte is
    // still set here, so --ansi changes nothing.
    EXPECT_EQ(ok({"dump", "--ansi", "T"}).substr(0, 7), "1\t\tÁrv");
    // Without the language byte, read as ANSI the same bytes are other letters.
    bytes[29] = '\0';
    test::write_file(table, bytes);
    EXPECT_EQ(ok({"dump", "--ansi", "T"}).substr(0, 7), "1\t\tµrv");
    EXPECT_EQ(ok({"dump", "T"}).substr(0, 7), "1\t\tÁrv");
    const std::string ansi = dir.file("ansi.dbf");
    ok({"create", "--ansi", ansi, "N:C:4"});
    ok({"append", ansi, "N=€ű"});
    EXPECT_NE(test::read_file(ansi).find("\x80\xFB  "), std::string::npos);
    // A byte that Windows-1250 leaves undefined shows as U+FFFD.
    {
        dbf direct(ansi.c_str());
        direct.oem = 0;
        ASSERT_EQ(direct.open(1), 1);
        ASSERT_EQ(direct.lock_file(), 1);
        ASSERT_EQ(direct.append_values("a\x81"), 1);
        ASSERT_EQ(direct.write_record(), 1);
    }
    EXPECT_EQ(ok({"dump", ansi}), "1\t\t€ű  \n2\t\ta\xEF\xBF\xBD  \n");
    // The euro sign has no place in code page 852.
    const result r = run({"append", "T", "NAME=€"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("852"), std::string::npos);
    // The command just before this failed, so the check also covers leaving through an error. The
    // setting is shared by the whole process, and a changed value would leak into later in-process
    // calls.
    EXPECT_EQ(setting_value(SET_OEMTOANSI), std::string("1"));  // put back after the call
}

TEST_F(DbfTool, ChangesToOneRecord) {
    make_people();
    // Only the named fields change: the name of record 3 must come out as it was, leading blanks
    // included.
    ok({"update", "T", "3", "qty=12.5", "OK=false", "note=rewritten"});
    ok({"recall", "T", "2"});
    ok({"recall", "T", "2"});  // already live: nothing to do
    ok({"delete", "T", "1"});
    ok({"delete", "T", "1"});
    EXPECT_EQ(ok({"dump", "T"}), "1\t*\tÁrvíztűrő   \t   3.14\t20240229\tT\tfirst\\\\line\\ttab\\r\\nend\n"
                                 "2\t\tBob, \"the\" o\t  -2.00\t        \t \t\n"
                                 "3\t\t  Cecil     \t  12.50\t        \tF\trewritten\n");
    // An empty value clears the memo, so the last CSV column below is empty. Record 1 is deleted
    // by now, which makes Bob the first row after the heading; his quotes are doubled and the name
    // is quoted for its comma and quotes.
    ok({"update", "T", "3", "note="});
    EXPECT_EQ(ok({"--csv", "dump", "T"}).substr(std::string("NAME,QTY,BORN,OK,NOTE\r\n").size()),
              "\"Bob, \"\"the\"\" o\",-2.00,,,\r\nCecil,12.50,,F,\r\n");
    // Without any values a blank record is still added, and its number is printed.
    EXPECT_EQ(ok({"append", "T"}), "4\n");
}

TEST_F(DbfTool, BadArgumentsAndValuesWriteNothing) {
    make_people();
    const std::string before = test::read_file(table);
    struct bad_case {
        std::vector<std::string> arguments;
        int status;
    };
    // Status 2 means the request itself is wrong, status 1 that a well-formed one could not be
    // carried out. So record "x" or "-1" gives 2, while 0, 4 and 9 are numbers without a record
    // among the three and give 1. In the case with NAME=ok the first value is good and the second
    // is not, and still no record may appear. "thirteen chars" is 14 characters long, too many for
    // the 12 of NAME.
    const bad_case cases[] = {
        {{}, 2},
        {{"list", "T"}, 2},
        {{"info"}, 2},
        {{"info", "T", "extra"}, 2},
        {{"--bogus", "info", "T"}, 2},
        {{"--csv", "append", "T"}, 2},
        {{"--force", "update", "T", "1", "NAME=x"}, 2},
        {{"--wait"}, 2},
        {{"--wait", "soon", "info", "T"}, 2},
        {{"update", "T", "1"}, 2},
        {{"update", "T", "x", "NAME=a"}, 2},
        {{"delete", "T", "-1"}, 2},
        {{"append", "T", "NOPE=1"}, 2},
        {{"append", "T", "NAME"}, 2},
        {{"append", "T", "=x"}, 2},
        {{"append", "T", "NAME=ok", "QTY=12,5"}, 2},
        {{"append", "T", "QTY=99999.999"}, 2},
        {{"append", "T", "QTY=1e400"}, 2},
        {{"append", "T", "BORN=2023-02-29"}, 2},
        {{"append", "T", "BORN=2024031"}, 2},
        {{"append", "T", "OK=maybe"}, 2},
        {{"append", "T", "NAME=thirteen chars"}, 2},
        {{"append", "T", "NAME=中"}, 2},
        {{"update", "T", "1", "NAME=中"}, 2},
        {{"update", "T", "9", "NAME=x"}, 1},
        {{"update", "T", "0", "NAME=x"}, 1},
        {{"delete", "T", "4"}, 1},
        {{"sort", "T"}, 2},
        {{"sort", "T", "NOPE"}, 2},
        {{"sort", "T", "NAME+"}, 2},
        {{"sort", "T", "NAME", "--partial"}, 2},
        {{"dump", "T", "--plain"}, 2},
        {{"seek", "T", "NAME"}, 2},
        {{"seek", "T", "NAME", "thirteen chars"}, 2},
        {{"seek", "T", "NAME+NOPE", "x"}, 2},
        {{"seek", "T", "NAME", "x"}, 1},
        {{"locate", "T", "QTY", "1"}, 2},
        {{"locate", "T", "NAME", "thirteen chars"}, 2},
        {{"locate", "T", "NAME", "nobody"}, 1},
        {{"html", "T"}, 2},
        {{"html", "T", "p.html", "中"}, 2},
        {{"html", "T", "T"}, 1},
        {{"text", "T", "T"}, 1},
        {{"text", "T", "no/such/folder/t.txt"}, 1},
        {{"pack", "T", "x"}, 2},
        {{"append-from", "T"}, 2},
        {{"append-from", "T", "T"}, 1},
        {{"append-from", "T", "missing.dbf"}, 1},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (auto a : c.arguments) shown += a + " ";
        SCOPED_TRACE(shown);
        const result r = run(c.arguments);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err, "");
        EXPECT_EQ(r.out, "");
        if (c.status == 2) {
            EXPECT_NE(r.err.find("usage: velkor-dbf"), std::string::npos);
        }
        // Compared after every case, so a case that writes something is reported under its own
        // arguments, not under a later one.
        EXPECT_EQ(test::read_file(table), before);
    }
    const result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, dbf_tool::usage);
    EXPECT_EQ(run({"dump", "-h"}).out, dbf_tool::usage);
}

TEST_F(DbfTool, CreateRefusesTablesThatCouldNotBeOpened) {
    const std::string fresh = dir.file("fresh.dbf");
    std::vector<std::string> too_many = {"create", fresh};
    // Makes 128 fields, F0 to F127, one more than is accepted; dropping the last one further down
    // leaves 127, which must work.
    for (int i = 0; i < 128; ++i) {
        std::string field = "F";
        field += std::to_string(i);
        field += ":L";
        too_many.push_back(field);
    }
    // Each entry breaks one rule, and several sit just past a limit that the accepted table below
    // reaches: 256 against 255 characters, 64 against 63 digits. Decimals must leave two places of
    // the width, so 4:3 is refused and 63:61 is taken. A second field differing only in letter
    // case counts as a duplicate.
    const std::vector<std::vector<std::string>> refused = {
        {"create", fresh, "ELEVENCHARS:C:5"},
        {"create", fresh, "A:X:5"},
        {"create", fresh, "A:C"},
        {"create", fresh, "A:C:0"},
        {"create", fresh, "A:C:256"},
        {"create", fresh, "A:N:64"},
        {"create", fresh, "A:N:4:3"},
        {"create", fresh, "A:C:5:2"},
        {"create", fresh, "A:D:10"},
        {"create", fresh, "A:M:4"},
        {"create", fresh, "A:C:5", "a:N:3"},
        {"create", fresh, "A B:C:5"},
        {"create", fresh, "A:C:5:1:2"},
        too_many,
    };
    for (const auto& arguments : refused) {
        SCOPED_TRACE(arguments[2]);
        const result r = run(arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err, "");
        EXPECT_FALSE(std::filesystem::exists(fresh));
    }
    too_many.pop_back();
    ok(too_many);
    // The fields are valid this time, so the status is 1, not 2; the next call shows that --force
    // gets past the existing file.
    EXPECT_EQ(run({"create", fresh, "A:N:63:61"}).status, 1);  // it exists now
    ok({"create", fresh, "--force", "A:N:63:61", "B:C:255", "C:D:8", "D:L:1", "E:M:10"});
    EXPECT_EQ(ok({"info", fresh}).substr(0, 13), "version\t0x83\n");
}

TEST_F(DbfTool, WhatIsNoTableIsRefused) {
    const std::string missing = dir.file("missing.dbf");
    EXPECT_EQ(run({"info", missing}).status, 1);
    EXPECT_EQ(run({"append", missing, "A=1"}).status, 1);
    // A failed `append` must not leave a new file behind under the mistyped name.
    EXPECT_FALSE(std::filesystem::exists(missing));
    const std::string text = dir.file("text.dbf");
    test::write_file(text, "this is no table at all, just some text");
    for (const char* command : {"info", "dump", "append"}) {
        const result r = run({command, text});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.err.find("not a dBase III table"), std::string::npos);
    }
    EXPECT_EQ(run({"dump", dir.path().string()}).status, 1);
}

TEST_F(DbfTool, SortSeekAndLocate) {
    ok({"create", "T", "name:C:8", "city:C:6", "qty:N:4"});
    for (const char* row : {"Őz|Pécs|1", "Bea|Eger|2", "Álmos|Pécs|3", "Almos|Győr|4", "Bea|Aba|5"}) {
        const std::string r = row;
        const std::size_t a = r.find('|'), b = r.rfind('|');
        ok({"append", "T", "NAME=" + r.substr(0, a), "CITY=" + r.substr(a + 1, b - a - 1), "QTY=" + r.substr(b + 1)});
    }
    // The names in the order dump prints them.
    const auto names = [&] {
        const std::string dump = ok({"dump", "T"});
        std::string out;
        // A live record has an empty deletion mark, so its name follows two tabs in a row. This
        // works only while no record is deleted and the table has no memo field: the other fields
        // are printed at full width and never leave two tabs together.
        for (std::size_t at = 0; (at = dump.find("\t\t", at)) != std::string::npos;) {
            at += 2;
            out += dump.substr(at, dump.find('\t', at) - at) + "|";
        }
        return out;
    };
    // Folded by default, and by the field names in any letter case.
    EXPECT_EQ(ok({"sort", "T", "Name+city"}), "");
    const std::string folded = names();
    // Either order of Almos and Álmos is accepted. What folding must achieve is that both stand
    // before Bea, unlike in the plain sort below, where Álmos comes last.
    EXPECT_TRUE(folded == "Almos   |Álmos   |Bea     |Bea     |Őz      |" ||
                folded == "Álmos   |Almos   |Bea     |Bea     |Őz      |")
        << folded;
    ok({"sort", "--plain", "T", "name"});
    EXPECT_EQ(names(), "Almos   |Bea     |Bea     |Őz      |Álmos   |");  // in 852 Ő is 0x8A, Á 0xB5
    // Into another file: the table stays as it is.
    const std::string before = test::read_file(table);
    const std::string out = dir.file("by_city.dbf");
    ok({"sort", "T", "CITY", out});
    EXPECT_EQ(test::read_file(table), before);
    // `rfind` with position 0 looks only at the start of the text, so this checks that the dump
    // begins with the Aba record.
    EXPECT_EQ(ok({"dump", out}).rfind("1\t\tBea     \tAba   \t", 0), 0u);

    // seek pads the key to the fields' width unless --partial.
    ok({"sort", "--plain", "T", "NAME+CITY"});
    EXPECT_EQ(ok({"seek", "T", "name", "Bea"}), "2\t\tBea     \tAba   \t   5\n");
    EXPECT_EQ(ok({"seek", "T", "NAME+CITY", "Bea     Eger"}), "3\t\tBea     \tEger  \t   2\n");
    EXPECT_EQ(ok({"seek", "--partial", "T", "NAME", "B"}), "2\t\tBea     \tAba   \t   5\n");
    const result missing = run({"seek", "T", "NAME", "Be"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("not found"), std::string::npos);
    EXPECT_EQ(missing.out, "");

    // locate walks from the first record; a character value is padded.
    EXPECT_EQ(ok({"locate", "T", "city", "Pécs"}), "4\t\tŐz      \tPécs  \t   1\n");
    EXPECT_EQ(run({"locate", "T", "CITY", "Péc"}).status, 1);
}

TEST_F(DbfTool, ExportsCopiesAndAppending) {
    make_people();
    // The page: every text escaped, headings the field names unless
    // --no-headings.
    const std::string page = dir.file("page.html");
    ok({"html", "T", page, "<Ügyfelek> & \"mások\""});
    const std::string html = test::read_file(page);
    // The page is written in Windows-1250, where Ü is 0xDC and á is 0xE1, whatever code page the
    // table uses.
    EXPECT_NE(html.find("<TITLE>&lt;\xDCgyfelek&gt; &amp; &quot;m\xE1sok&quot;</TITLE>"), std::string::npos);
    EXPECT_NE(html.find("<TR><TH>NAME</TH><TH>QTY</TH><TH>BORN</TH><TH>OK</TH><TH>NOTE</TH></TR>"), std::string::npos);
    EXPECT_EQ(html.find("Bob"), std::string::npos);  // deleted
    ok({"html", "--no-headings", "T", page});
    EXPECT_NE(test::read_file(page).find("<TITLE>" + table + "</TITLE>"), std::string::npos);
    // The heading row stays, with one empty cell for each field.
    EXPECT_NE(test::read_file(page).find("<TR><TH></TH><TH></TH><TH></TH><TH></TH><TH></TH></TR>"), std::string::npos);

    // The copies print their names; the memo file of a copy is not taken
    // twice.
    EXPECT_EQ(ok({"copy-structure", "T"}), table + "5\n");
    const result again = run({"pack", "T"});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("people.dbfT exists"), std::string::npos) << again.err;
    std::filesystem::remove(table + "5");
    std::filesystem::remove(table + "T");
    EXPECT_EQ(ok({"pack", "T"}), table + "5\n");
    // Each record as it is: blank values stay blank.
    EXPECT_EQ(ok({"dump", table + "5"}), "1\t\tÁrvíztűrő   \t   3.14\t20240229\tT\tfirst\\\\line\\ttab\\r\\nend\n"
                                         "2\t\t  Cecil     \t       \t        \t \tŐz\n");

    // A text export appends back as the same records (memo texts aside).
    const std::string lines = dir.file("people.txt");
    ok({"text", "T", lines});
    const std::string copy = dir.file("copy.dbf");
    ok({"create", copy, "name:C:12", "qty:N:7:2", "born:D", "ok:L", "note:M"});
    // The same command takes a text file and then a table. The deleted Bob arrives both times, as
    // records 2 and 5, without his deletion mark; notes come along only from the table.
    EXPECT_EQ(ok({"append-from", copy, lines}), "");
    EXPECT_EQ(ok({"append-from", copy, table}), "");
    EXPECT_EQ(ok({"dump", copy}), "1\t\tÁrvíztűrő   \t   3.14\t20240229\tT\t\n"
                                  "2\t\tBob, \"the\" o\t  -2.00\t        \t \t\n"
                                  "3\t\t  Cecil     \t       \t        \t \t\n"
                                  "4\t\tÁrvíztűrő   \t   3.14\t20240229\tT\tfirst\\\\line\\ttab\\r\\nend\n"
                                  "5\t\tBob, \"the\" o\t  -2.00\t        \t \t\n"
                                  "6\t\t  Cecil     \t       \t        \t \tŐz\n");
}

// Locks of another handle: the command tries again for --wait seconds,
// then gives up with status 3.
TEST_F(DbfTool, LocksOfOthersMakeItWait) {
    make_people();
    put("lines.txt", "line\r\n");
    dbf holder(table.c_str());
    ASSERT_EQ(holder.open(1), 1);
    ASSERT_EQ(holder.lock_file(), 1);
    // The waits are short or zero because the holder keeps its lock throughout the loop. Both ways
    // of writing the option occur, as two arguments and with "=", and fractions of a second are
    // allowed.
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{"append", "T", "--wait", "0"}, {"update", "T", "1", "NAME=x", "--wait=0.1"},
          {"delete", "T", "3", "--wait", "0"}, {"sort", "T", "NAME", "--wait", "0"},
          {"pack", "T", "--wait", "0.1"}, {"text", "T", dir.file("t.txt"), "--wait", "0"},
          {"append-from", "T", dir.file("lines.txt"), "--wait", "0"}}) {
        const result r = run(arguments);
        EXPECT_EQ(r.status, 3) << arguments[0];
        EXPECT_NE(r.err.find("locked by another process"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
#ifndef _WIN32
    // Locked bytes cannot be read here: no part of the table is printed.
    const result dump = run({"dump", "T", "--wait", "0"});
    EXPECT_EQ(dump.status, 3);
    EXPECT_EQ(dump.out, "");
#endif
    holder.unlock();

    // A record lock stops that record's changes, and appending (the table
    // lock would cover it), not the other records' changes.
    holder.go_to(1);
    ASSERT_EQ(holder.lock_record(), 1);
    EXPECT_EQ(run({"update", "T", "1", "NAME=x", "--wait", "0"}).status, 3);
    EXPECT_EQ(run({"append", "T", "NAME=z", "--wait", "0"}).status, 3);
    EXPECT_EQ(ok({"update", "T", "3", "NAME=y", "--wait", "0"}), "");

    // Released while the command waits: it goes ahead.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holder.unlock();
    });
    // No --wait is given, so this relies on the default wait being longer than the 100 ms before
    // the release. The thread is joined ahead of the checks and before `holder` is used again
    // here.
    const result late = run({"update", "T", "1", "NAME=late"});
    release.join();
    EXPECT_EQ(late.status, 0) << late.err;
    // The heading line with its line break takes 23 bytes, so this is the start of record 1.
    EXPECT_EQ(ok({"dump", "--csv", "T"}).substr(23, 5), "late,");

    // The same for a whole-table command.
    ASSERT_EQ(holder.lock_file(), 1);
    std::thread release_table([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holder.unlock();
    });
    const result sorted = run({"sort", "T", "NAME"});
    release_table.join();
    EXPECT_EQ(sorted.status, 0) << sorted.err;
    // Bob sorts ahead of "late" and "y", and his deletion mark has moved with him to record 1.
    EXPECT_EQ(ok({"dump", "T"}).substr(0, 7), "1\t*\tBob");
}

}  // namespace
}  // namespace velkor
