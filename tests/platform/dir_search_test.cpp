// Directory search: the same answers from FindFirstFileA (Windows build) and
// from our POSIX emulation.
#include "platform/dir_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/w1250.h"
#include "tests/support/test_support.h"

namespace velkor::platform {
namespace {

namespace fs = std::filesystem;
using test::scratch_dir;
using test::write_file;

// Keeps the order in which the search reports names, and any repeats. Constructing the search
// already positions it on the first match, so found() is asked before the first entry is read and
// next() only afterwards. A pattern without a match gives an empty vector.
std::vector<std::string> names_of(const std::string& pattern) {
    std::vector<std::string> names;
    for (dir_search s(pattern.c_str()); s.found(); s.next()) names.emplace_back(s.entry().name);
    return names;
}

// Sorting into a set drops the order and merges repeats, so comparisons made through it check only
// which names are found. Tests that care about order or about a single hit use names_of.
std::set<std::string> name_set(const std::string& pattern) {
    const auto names = names_of(pattern);
    return {names.begin(), names.end()};
}

// The offsets pin a record made of 32-bit parts: three 8-byte times fill 4 to 28, so they must not
// be aligned to 8. The name runs from 44 to 304, which is 260 bytes, and 14 bytes of short name
// end at 318, padded to 320.
TEST(DirSearch, RecordHasTheWindowsLayout) {
    EXPECT_EQ(sizeof(find_data), 320u);
    EXPECT_EQ(offsetof(find_data, created), 4u);
    EXPECT_EQ(offsetof(find_data, size_high), 28u);
    EXPECT_EQ(offsetof(find_data, size_low), 32u);
    EXPECT_EQ(offsetof(find_data, name), 44u);
    EXPECT_EQ(offsetof(find_data, short_name), 304u);
}

class DirSearchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The names cover mixed case, no extension, several dots and short extensions. Each file
        // holds five bytes, which the size check relies on. A name added here must also be added
        // to the expected sets of the wildcard test.
        for (const char* name : {"a.txt", "b.TXT", "abc", "a.b.txt", "x.tar.gz", "ab.c", "readme.md", "x.ab"})
            write_file(dir.path() / name, "12345");
        fs::create_directory(dir.path() / "sub");
    }
    // Built by hand: the scratch path is ASCII, the last name may be
    // Windows-1250, which the standard library would convert on Windows.
    std::string pattern(const std::string& last) const { return dir.path().string() + "\\" + last; }
    scratch_dir dir;
};

TEST_F(DirSearchFolder, WildcardsMatchAsWindowsMatchesThem) {
    struct Case {
        const char* pattern;
        std::set<std::string> names;
    };
    // The dot entries and the folder count as matches too. The sets are compared for equality, so
    // an extra name fails as surely as a missing one.
    const std::set<std::string> all = {".", "..", "a.txt", "b.TXT", "abc", "a.b.txt",
                                       "x.tar.gz", "ab.c", "readme.md", "x.ab", "sub"};
    // A pattern must cover the whole name: "*.tar" does not find x.tar.gz, since ".gz" is left
    // over. For "ab?" the name abc fits, but in ab.c the '?' takes the dot and the c remains.
    const Case cases[] = {
        {"*", all},
        {"*.*", all},
        {"*.txt", {"a.txt", "b.TXT", "a.b.txt"}},
        {"*.TXT", {"a.txt", "b.TXT", "a.b.txt"}},
        {"A*", {"a.txt", "abc", "a.b.txt", "ab.c"}},
        {"?.txt", {"a.txt", "b.TXT"}},
        {"ab?", {"abc"}},
        {"*.gz", {"x.tar.gz"}},
        {"*.tar", {}},
        {"a.*", {"a.txt", "a.b.txt"}},
        {"abc.*", {"abc"}},  // ".*" matches no extension as well
        {"*c", {"abc", "ab.c"}},
        {"q*", {}},
        // A '*' before a '.' may take anything but the name's last dot, so
        // it also reaches past that dot: "*a*.*" is every name holding an a.
        {"*a*.*", {"a.txt", "abc", "a.b.txt", "x.tar.gz", "ab.c", "readme.md", "x.ab"}},
        {"*.*.*", all},
    };
    for (const Case& c : cases) EXPECT_EQ(name_set(pattern(c.pattern)), c.names) << c.pattern;
#ifndef _WIN32
    // Three rules where Wine parts from Windows, so only the emulation is
    // asked: '?' matches nothing before a '.' and at the end of a name, and
    // "*." lists the names without an extension (Wine matches '?' strictly
    // and drops the trailing dot).
    const Case dos_cases[] = {
        {"??.txt", {"a.txt", "b.TXT"}},
        {"abc?", {"abc"}},
        {"*.", {".", "..", "abc", "sub"}},
    };
    for (const Case& c : dos_cases) EXPECT_EQ(name_set(pattern(c.pattern)), c.names) << c.pattern;
#endif
}

TEST_F(DirSearchFolder, DotEntriesComeFirstAndBothSeparatorsWork) {
    const auto names = names_of(pattern("*"));
    // An assertion rather than an expectation, because the next lines index the first two
    // elements.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], ".");
    EXPECT_EQ(names[1], "..");
    // Only the separator before the pattern is varied; the folder part keeps the form the standard
    // library gives it.
    std::string forward = dir.path().string() + "/*.txt";
    std::string backward = dir.path().string() + "\\*.txt";
    EXPECT_EQ(name_set(forward), name_set(pattern("*.txt")));
    EXPECT_EQ(name_set(backward), name_set(pattern("*.txt")));
}

TEST_F(DirSearchFolder, LiteralNamesFindOneEntry) {
    // Comparing vectors also proves that a literal name is reported once, not repeated by a later
    // next().
    EXPECT_EQ(names_of(pattern("a.txt")), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(names_of(pattern("sub")), std::vector<std::string>{"sub"});
    EXPECT_TRUE(names_of(pattern("missing.txt")).empty());
    // A missing folder, a pattern ending in a separator and an empty pattern are all plain
    // "nothing found" answers, seen through found() being false at once.
    EXPECT_TRUE(names_of(pattern("missing\\*")).empty());
    EXPECT_TRUE(names_of(dir.path().string() + "\\").empty());
    EXPECT_TRUE(names_of("").empty());
}

TEST_F(DirSearchFolder, AttributesSizesAndTimes) {
    write_file(dir.path() / ".hidden", "");
    write_file(dir.path() / "locked.txt", "");
    // All three write bits go, so the file is read-only for everyone whichever of them is
    // consulted.
    fs::permissions(dir.path() / "locked.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Bits in set must be on and bits in clear must be off. A bit in neither is left open, such as
    // the system bit of locked.txt.
    struct Case {
        const char* name;
        std::uint32_t set, clear;
    };
    const Case cases[] = {
        {"sub", FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY},
        {"a.txt", 0, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM},
        {".hidden", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM},
        {"locked.txt", FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
    };
    for (const Case& c : cases) {
        dir_search s(pattern(c.name).c_str());
        ASSERT_TRUE(s.found()) << c.name;
        // For a.txt the set mask is 0, so this line holds trivially and the clear mask does the
        // checking.
        EXPECT_EQ(s.entry().attributes & c.set, c.set) << c.name;
        EXPECT_EQ(s.entry().attributes & c.clear, 0u) << c.name;
    }
    // Write permission is given back because Windows does not delete a read-only file, and the
    // scratch folder has to be removable.
    fs::permissions(dir.path() / "locked.txt", fs::perms::owner_write, fs::perm_options::add);

    dir_search s(pattern("a.txt").c_str());
    ASSERT_TRUE(s.found());
    EXPECT_EQ(s.entry().size_low, 5u);
    EXPECT_EQ(s.entry().size_high, 0u);
    EXPECT_STREQ(s.entry().short_name, "");
    // Written a moment ago: FILETIME counts 100 ns from 1601.
    const auto written = (std::uint64_t{s.entry().written.high} << 32) | s.entry().written.low;
    // Dividing by 10,000,000 turns 100 ns steps into seconds, and 11644473600 is the number of
    // seconds from 1601 to 1970. A value of 116444736000000000 therefore gives 0, the Unix epoch.
    // The cast comes before the subtraction so that an earlier time turns negative instead of
    // wrapping.
    const auto unix_seconds = static_cast<std::int64_t>(written / 10000000) - 11644473600LL;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_LT(std::abs(now - unix_seconds), 3600);
}

// The file is created through a Unicode path, yet must come back as the single Windows-1250 byte
// 0xF5. The second search starts with 0xD5, the capital letter, so case folding has to cover the
// code page and not just ASCII.
TEST_F(DirSearchFolder, HungarianNamesAndLetterCase) {
    write_file(dir.path() / fs::u8path(u8"őz.txt"), "");
    EXPECT_EQ(names_of(pattern("\xF5z.txt")), std::vector<std::string>{"\xF5z.txt"});
    EXPECT_EQ(name_set(pattern("\xD5*")), std::set<std::string>{"\xF5z.txt"});  // Ő* finds őz.txt
}

// The first close() answers true and ends the search; after that both found() and close() answer
// false. A search that matched nothing behaves as if already closed, and next() on it simply
// fails.
TEST_F(DirSearchFolder, CloseReportsWhetherASearchWasOpen) {
    dir_search s(pattern("*").c_str());
    ASSERT_TRUE(s.found());
    EXPECT_TRUE(s.close());
    EXPECT_FALSE(s.found());
    EXPECT_FALSE(s.close());
    dir_search none(pattern("nothing*").c_str());
    EXPECT_FALSE(none.found());
    EXPECT_FALSE(none.next());
    EXPECT_FALSE(none.close());

    // Two moves in one line: the temporary search is move-assigned into the closed s, then s is
    // moved into the new object. The search must end up with one owner, so s no longer reports an
    // entry.
    dir_search moved = std::move(s = dir_search(pattern("a*").c_str()));
    EXPECT_TRUE(moved.found());
    EXPECT_FALSE(s.found());
}

}  // namespace
}  // namespace velkor::platform
