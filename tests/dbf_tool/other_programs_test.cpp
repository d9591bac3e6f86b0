// velkor-dbf on tables as other programs write them (python3-dbf, GDAL,
// LibreOffice, dBase IV) and on damaged ones: what it shows, and what its
// changes and copies keep of their bytes.
#include <filesystem>

#include "tests/dbf_tool/tool_test_support.h"
#include "tests/support/table_images.h"

namespace velkor {
namespace {

using test::table_image;

class OtherPrograms : public test::DbfTool {
protected:
    // A table of NAME C(10), QTY N(6,2), OK L, with the language byte given
    // and the bytes of its records (flags included) as they are.
    void write_table(const std::string& records, int count, unsigned char language = 0,
                     const std::string& after = "") {
        table_image image{.record_count = count,
                          .fields = {{"NAME", 'C', 10, 0}, {"QTY", 'N', 6, 2}, {"OK", 'L', 1, 0}},
                          .terminator_bytes = 1,
                          .records = records + after,
                          .language = language};
        put("people.dbf", image.bytes());
    }
};

// New tables name their code page in byte 29, as the readers of other
// programs need: 0x64 for 852, which GDAL, dbfread and python3-dbf all
// take, 0xC8 for 1250. A byte of either decides over --ansi; without one
// --ansi does.
TEST_F(OtherPrograms, TheLanguageByteNamesTheCodePage) {
    ok({"create", "T", "NAME:C:10"});
    EXPECT_EQ(bytes("people.dbf")[29], '\x64');
    ok({"create", "--force", "--ansi", "T", "NAME:C:10"});
    EXPECT_EQ(bytes("people.dbf")[29], '\xC8');

    // "árvíztűrő" in 1250, as python3-dbf writes it with its 1250 byte.
    const std::string name = "\xE1rv\xEDzt\xFBr\xF5 ";
    for (const auto& [language, shown] : {std::pair{'\xC8', "árvíztűrő "}, {'\x64', "ßrvÝztűr§ "}}) {
        write_table(" " + name + "  1.00T", 1, static_cast<unsigned char>(language), "\x1A");
        for (const char* option : {"--wait=1", "--ansi"})
            EXPECT_EQ(ok({"dump", "T", option}), std::string("1\t\t") + shown + "\t  1.00\tT\n") << option;
    }
    write_table(" " + name + "  1.00T", 1, 0);
    EXPECT_EQ(ok({"dump", "T", "--ansi"}), "1\t\tárvíztűrő \t  1.00\tT\n");
}

// Field names are ASCII letters, digits and _: no code page changes them.
TEST_F(OtherPrograms, CreateTakesAsciiNamesOnly) {
    for (const char* field : {"név:C:10", "1A:C:1", "_X:C:1", "A-B:C:1"}) {
        refused({"create", "T", field}, dbf_tool::bad_usage, "ASCII");
        EXPECT_FALSE(std::filesystem::exists(table));
    }
    ok({"create", "T", "name_1:C:1", "x2:N:3"});
    EXPECT_NE(ok({"info", "T"}).find("field\tNAME_1\tC\t1\t0\nfield\tX2\tN\t3\t0\n"), std::string::npos);
}

// A header with bytes between its 0x0D and the first record (GDAL and
// others): the fields are the descriptors before the 0x0D.
TEST_F(OtherPrograms, APaddedHeaderHasNoPhantomFields) {
    write_table(" anna        1.00T", 1);
    std::string padded = bytes("people.dbf");
    const std::size_t records = padded.size() - 18;
    padded.insert(records, std::string("\r") + std::string(63, '\0'));
    padded[8] = static_cast<char>(records + 64);
    put("people.dbf", padded);
    const std::string info = ok({"info", "T"});
    EXPECT_EQ(info.substr(info.find("\nfield\t")),
              "\nfield\tNAME\tC\t10\t0\nfield\tQTY\tN\t6\t2\nfield\tOK\tL\t1\t0\n");
    EXPECT_EQ(ok({"dump", "T"}), "1\t\tanna      \t  1.00\tT\n");
}

// dBase IV's F field reads and writes as N does; a field of a type that
// the engine does not write takes no value (nothing is written), and shows
// its bytes as they are.
TEST_F(OtherPrograms, FloatFieldsAndUnknownTypes) {
    table_image image{.record_count = 1,
                      .fields = {{"QTY", 'F', 8, 2}, {"PIC", 'G', 4, 0, true}},
                      .records = "     1.50abcd"};
    put("people.dbf", image.bytes());
    ok({"update", "T", "1", "QTY=12"});
    EXPECT_EQ(ok({"dump", "T"}), "1\t\t   12.00\tabcd\n");
    const std::string before = bytes("people.dbf");
    refused({"update", "T", "1", "QTY=abc"}, dbf_tool::bad_usage, "not a number");
    refused({"update", "T", "1", "PIC=x"}, dbf_tool::bad_usage, "type G");
    refused({"append", "T", "PIC=x"}, dbf_tool::bad_usage, "type G");
    EXPECT_EQ(bytes("people.dbf"), before);
    refused({"locate", "T", "QTY", "12"}, dbf_tool::bad_usage, "numeric");
}

// Appends keep the 0x1A that other programs put after the last record, and
// a copy keeps every record's bytes and the header bytes 12-31.
TEST_F(OtherPrograms, AppendsAndCopiesKeepWhatOthersWrote) {
    // GDAL's null number, dBase's unset logical value, blanks.
    const std::string records = " anna      ******?" " bea         1.00 ";
    write_table(records, 2, 0x64, "\x1A");
    std::string original = bytes("people.dbf");
    original.replace(12, 4, "\x01\x02\x03\x04");  // other programs' flags
    put("people.dbf", original);
    EXPECT_EQ(ok({"append", "T", "NAME=cecil"}), "3\n");
    const std::string appended = bytes("people.dbf");
    EXPECT_EQ(appended.substr(original.size() - 1), " cecil" + std::string(12, ' ') + "\x1A");
    ok({"update", "T", "1", "NAME=anna2"});
    EXPECT_EQ(bytes("people.dbf").substr(original.size() - 1 - 36, 18), " anna2     ******?");

    const std::string copy = ok({"pack", "T"});
    ASSERT_EQ(copy, table + "3\n");
    const std::string packed = test::read_file(table + "3");
    EXPECT_EQ(packed.substr(12, 20), original.substr(12, 20));
    EXPECT_EQ(packed.substr(4, 4), test::le32(3));
    EXPECT_EQ(packed.substr(packed.size() - 3 * 18),
              " anna2     ******?" " bea         1.00 " " cecil" + std::string(12, ' '));
    std::filesystem::remove(table + "3");
    ok({"copy-structure", "T"});
    const std::string empty = test::read_file(table + "3");
    EXPECT_EQ(empty.substr(12, 20), original.substr(12, 20));
    EXPECT_EQ(empty.substr(4, 4), test::le32(0));
}

// A header that counts more records than the file holds: dump shows those
// that are there and says so; append and update of what is not there are
// refused, and nothing is written.
TEST_F(OtherPrograms, ACountBeyondTheFile) {
    write_table(" anna        1.00T bea         2.00F", 1000, 0x64, "\x1A");
    const std::string before = bytes("people.dbf");
    const std::string shown =
        refused({"dump", "T"}, dbf_tool::refused, "the header counts 1000 records, the file holds 2");
    EXPECT_EQ(shown, "1\t\tanna      \t  1.00\tT\n2\t\tbea       \t  2.00\tF\n");
    refused({"append", "T", "NAME=x"}, dbf_tool::refused, "the file holds 2");
    refused({"update", "T", "5", "NAME=x"}, dbf_tool::refused, "the file holds 2");
    EXPECT_EQ(bytes("people.dbf"), before);
    ok({"update", "T", "2", "NAME=ok"});
}

}  // namespace
}  // namespace velkor
