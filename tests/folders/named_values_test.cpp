/*
 * Checks a process-wide registry of named values, a counter of pattern matches, the choice of
 * temporary file names and the reformatting of dates. A registry value is a pointer-sized slot
 * that holds a number or a text pointer; setting it hands back the previous one, and an absent
 * name reads as "". Temporary names depend on that registry, since their folder is the value of
 * TMP_DIR, and on the files already there. Dates depend on the settings instead. Both kinds of
 * state outlive a test, so the fixtures reset them.
 */
#include "folders/named_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/test_support.h"
#include "text/settings.h"

namespace velkor {
namespace {

// The empty name clears the registry before and after each test, so no name from an earlier test
// is found and no pointer to a test's local text stays registered.
class NamedValues : public testing::Test {
protected:
    void SetUp() override { set_named_value("", 0); }
    void TearDown() override { set_named_value("", 0); }
    // Reads a slot as a number. An absent name gives the address of an empty text, not 0, so
    // absence is checked with STREQ on named_value. A slot holding a number such as 2 must not be
    // read as text.
    static std::intptr_t value_of(const char* name) { return reinterpret_cast<std::intptr_t>(named_value(name)); }
};

TEST_F(NamedValues, SetReturnsThePreviousValue) {
    EXPECT_EQ(set_named_value("ALPHA", 1), 0);
    EXPECT_EQ(set_named_value("ALPHA", 2), 1);
    EXPECT_EQ(value_of("ALPHA"), 2);
    EXPECT_EQ(set_named_value("BETA", 3), 0);
    EXPECT_EQ(value_of("ALPHA"), 2);
    EXPECT_EQ(value_of("BETA"), 3);
    EXPECT_STREQ(named_value("GAMMA"), "");
    EXPECT_STREQ(named_value("alpha"), "");  // names are case-sensitive
    // Static, so the text stays valid for as long as the registry holds its pointer.
    static const char folder[] = "C:\\DATA\\";
    EXPECT_EQ(set_named_value("DIR", folder), 0);
    EXPECT_STREQ(named_value("DIR"), folder);
}

TEST_F(NamedValues, NamesCountByTheirFirstTenCharacters) {
    EXPECT_EQ(set_named_value("ABCDEFGHIJKL", 5), 0);  // stored as ABCDEFGHIJ
    EXPECT_EQ(value_of("ABCDEFGHIJ"), 5);
    EXPECT_EQ(value_of("ABCDEFGHIJXY"), 5);
    EXPECT_EQ(set_named_value("ABCDEFGHIJZZ", 6), 5);  // the same record
    EXPECT_STREQ(named_value("ABCDEFGHI"), "");        // nine characters are another name
    // The stored name has ten characters and this one twelve, so they differ and the value 6
    // stays. Whoever sets a long name has to remove it by its first ten characters.
    remove_named_value("ABCDEFGHIJKL", 'P');           // removal compares the whole name
    EXPECT_EQ(value_of("ABCDEFGHIJ"), 6);
    remove_named_value("ABCDEFGHIJ", 'P');
    EXPECT_STREQ(named_value("ABCDEFGHIJ"), "");
    // A shorter stored name is not reached by a longer one.
    set_named_value("ALPHA", 1);
    EXPECT_STREQ(named_value("ALPHABET"), "");
}

TEST_F(NamedValues, RemovalByKind) {
    set_named_value("A", 1);
    set_named_value("B", 2);
    remove_named_value("A", 'X');  // an unknown kind changes nothing
    EXPECT_EQ(value_of("A"), 1);
    // Kinds are case-sensitive: 'p' is not 'P'.
    remove_named_value("A", 'p');
    EXPECT_EQ(value_of("A"), 1);

    // 'C' frees the block (the sanitizer build reports a leak otherwise).
    char* block = static_cast<char*>(std::malloc(32));
    std::strcpy(block, "block");
    set_named_value("MEM", block);
    // The block now belongs to no one and its pointer is dead, so the test must not free or read
    // it again.
    remove_named_value("MEM", 'C');
    EXPECT_STREQ(named_value("MEM"), "");

    // 'P' leaves the value alone.
    char* kept = static_cast<char*>(std::malloc(32));
    std::strcpy(kept, "kept");
    set_named_value("KEEP", kept);
    remove_named_value("KEEP", 'P');
    EXPECT_STREQ(named_value("KEEP"), "");
    EXPECT_STREQ(kept, "kept");
    // Removal by 'P' left the block with the test, which therefore has to free it.
    std::free(kept);

    // 'O' and 'C' with a null value only take the record out.
    set_named_value("NULLOBJ", 0);
    remove_named_value("NULLOBJ", 'O');
    set_named_value("NULLMEM", 0);
    remove_named_value("NULLMEM", 'C');
    set_named_value("NULLMEM", 7);
    EXPECT_EQ(value_of("NULLMEM"), 7);  // a new record

    EXPECT_EQ(value_of("B"), 2);
    remove_named_value("NOSUCH", 'C');
    EXPECT_EQ(value_of("B"), 2);
}

TEST_F(NamedValues, EmptyNameEmptiesTheRegistry) {
    set_named_value("A", 1);
    set_named_value("B", 2);
    // When the registry is emptied, the result is not a previous value; it is nonzero here, with
    // two records held.
    EXPECT_NE(set_named_value("", 0), 0);
    EXPECT_STREQ(named_value("A"), "");
    EXPECT_EQ(set_named_value("A", 3), 0);  // a new registry
    remove_named_value("", 'P');
    EXPECT_STREQ(named_value("A"), "");
    // Null names change nothing.
    set_named_value("A", 4);
    // A null name is not an empty one: it must not clear the registry, and the 4 set before
    // remains.
    EXPECT_EQ(set_named_value(nullptr, 5), 0);
    remove_named_value(nullptr, 'P');
    EXPECT_EQ(value_of("A"), 4);
    EXPECT_STREQ(named_value(nullptr), "");
}

TEST(PathExists, CountsWhatThePatternFinds) {
    test::scratch_dir dir;
    test::write_file(dir.file("a.txt"), "a");
    test::write_file(dir.file("B.TXT"), "b");
    test::write_file(dir.file("noext"), "");
    std::filesystem::create_directory(dir.path() / "sub");
    // "*.*" also finds names without a dot: a.txt, B.TXT, noext and sub make four.
    EXPECT_EQ(path_exists(dir.file("*.*").c_str()), 4);  // files and folders, not "." and ".."
    EXPECT_EQ(path_exists(dir.file("*").c_str()), 4);
    // Case is ignored, so B.TXT counts as well.
    EXPECT_EQ(path_exists(dir.file("*.txt").c_str()), 2);
    EXPECT_EQ(path_exists(dir.file("a.txt").c_str()), 1);
    EXPECT_EQ(path_exists(dir.file("c.txt").c_str()), 0);
    EXPECT_EQ(path_exists(dir.file("sub").c_str()), 1);
    EXPECT_EQ(path_exists(dir.file("sub\\*.*").c_str()), 0);  // an empty folder
    EXPECT_EQ(path_exists(dir.file("none\\*.*").c_str()), 0);
    EXPECT_EQ(path_exists(""), 0);
    EXPECT_EQ(path_exists(nullptr), 0);
}

// Inherits the clearing of the registry, which TMP_DIR needs.
class TempFileName : public NamedValues {};

TEST_F(TempFileName, FirstFreeNameInTheRegisteredFolder) {
    test::scratch_dir dir;
    // The file name is put straight behind the registered text, so the folder must bring its own
    // separator.
    const std::string folder = dir.file("");  // ends with a separator
    set_named_value("TMP_DIR", folder.c_str());
    char name[temp_file_name_size];
    EXPECT_EQ(temp_file_name(name), name);
    EXPECT_EQ(std::string(name), folder + "TEMP0.TMP");
    // temp_file_name only proposes a name and creates nothing. The test has to make the file
    // itself before number 0 counts as taken.
    test::write_file(dir.file("TEMP0.TMP"), "");
    EXPECT_EQ(std::string(temp_file_name(name)), folder + "TEMP1.TMP");
    test::write_file(dir.file("TEMP1.TMP"), "");
    std::filesystem::create_directory(dir.path() / "TEMP2.TMP");  // a folder of that name is taken as well
    EXPECT_EQ(std::string(temp_file_name(name)), folder + "TEMP3.TMP");

    // A name that does not fit the caller's room gives "".
    char small[8];
    // "TEMP0.TMP" alone needs ten bytes with its closing null, so eight are too few whatever the
    // folder is.
    EXPECT_STREQ(temp_file_name(small, sizeof small), "");
}

TEST_F(TempFileName, CurrentFolderWithoutTmpDir) {
    char name[temp_file_name_size];
    temp_file_name(name);
    int n = -1;
    char tail = 0;
    // Two conversions mean the name starts with TEMP, with no folder before it, and goes on to the
    // last letter of the extension. The number is left open because the current folder may already
    // hold such files.
    ASSERT_EQ(std::sscanf(name, "TEMP%d.TM%c", &n, &tail), 2) << name;
    EXPECT_GE(n, 0);
    EXPECT_EQ(path_exists(name), 0);
}

// The date format is a setting shared by the whole program, so it is reset before it can reach
// another test.
class ReformatDate : public testing::Test {
protected:
    void TearDown() override { reset_settings(); }
};

TEST_F(ReformatDate, DigitsInTheDisplayFormOfTheDateFormat) {
    // Everything but digits is skipped, and the digits beyond the eighth are ignored. Shorter
    // input gives only the parts it fills: "202401" becomes "2024.01", with no separator at the
    // end.
    struct {
        const char* text;
        const char* expected;
    } const cases[] = {
        {"2024.01.05 12:30", "2024.01.05"},
        {"2024-01-05", "2024.01.05"},
        {"20240105", "2024.01.05"},
        {"202401", "2024.01"},
        {"2024", "2024"},
        {"", ""},
        {"no digits", ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(reformat_date(c.text), c.expected) << c.text;
    setting_by_name("SET_DATEFORMAT", "MM/DD/YYYY");
    EXPECT_STREQ(reformat_date("2024.01.05"), "01/05/2024");
    EXPECT_STREQ(reformat_date(nullptr), "");
    // Any length of text: only its first eight digits count.
    const std::string long_text = "1999 12 31 " + std::string(10000, '7');
    EXPECT_STREQ(reformat_date(long_text.c_str()), "12/31/1999");
}

TEST_F(ReformatDate, OneBufferForAllCalls) {
    // The pointer leads to the shared buffer, so the next call changes what it shows; a caller who
    // needs the text longer has to copy it.
    const char* first = reformat_date("20240105");
    reformat_date("19991231");
    EXPECT_STREQ(first, "1999.12.31");
}

}  // namespace
}  // namespace velkor
