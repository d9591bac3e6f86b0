// arc_command: every command, its matching rules and messages.
#include "archive/arc_command.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <ctime>
#include <filesystem>
#include <string>

#include "archive/arc_format.h"
#include "archive/arc_stream.h"
#include "archive/testing.h"
#include "platform/temp_file.h"
#include "platform/w1250.h"
#include "tests/archive/arc_test_support.h"

namespace velkor::test {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// Member names of an archive as stored, read with the format functions.
std::vector<std::string> member_names(const std::string& path) {
    // An archive that does not open gives an empty list, just as an archive without members does.
    // A test that expects an empty list therefore accepts both.
    std::vector<std::string> names;
    arc_stream archive;
    if (!archive.open(path.c_str(), arc_stream::access::read)) return names;
    arc_header header;
    try {
        while (arc_read_header(archive, header)) {
            // The header size counts the fixed part and the name, so the difference is the length
            // of the name. This name keeps its folder part, as in "sub/one.txt", whereas
            // header.name, used in the listing test, is the base name.
            names.emplace_back(header.name_field(), header.size - arc_header_fixed);
            // The data must be passed over here, because the next header starts right behind it.
            arc_skip_data(archive, header);
        }
    } catch (const arc_error& e) {
        // The error ends the walk and becomes the last entry, so comparing with plain names fails
        // for a damaged archive and shows why.
        names.push_back(std::string("error: ") + e.message);
    }
    return names;
}

// The commands get bare names such as "a.arc" while the checks go through file(), so the current
// folder has to be the scratch folder while a test runs. A test that changes it must set it back.
class ArcCommand : public ::testing::Test, public arc_fixture {
protected:
    void SetUp() override {
        write_file(file("one.txt"), text_bytes(5000));
        write_file(file("two.bin"), random_bytes(3000, 4));
        write_file(file("three.txt"), "three");
    }
    std::string bytes(const std::string& name) { return read_file(file(name)); }
    // This looks at a.arc alone; tests with a second archive call member_names themselves.
    std::vector<std::string> names() { return member_names(file("a.arc")); }
};

TEST_F(ArcCommand, TooFewArgumentsDoNothing) {
    // The result is 0 as for a failed command, but without a message, so the empty error list is
    // what tells the two apart.
    EXPECT_EQ(run({"a", "a.arc"}), 0);
    EXPECT_TRUE(errors().empty());
    EXPECT_FALSE(fs::exists(file("a.arc")));
}

TEST_F(ArcCommand, CommandLetters) {
    ASSERT_EQ(run({"a", "a.arc", "one.txt"}), 1);
    struct Case {
        const char* command;
        // The result also selects the expected message: 1 goes with none, 0 with exactly one. "XX"
        // is refused although it starts with a valid letter, so the whole argument counts.
        int result;
    } cases[] = {{"x", 1}, {"X", 1}, {"l", 1}, {"L", 1}, {"XX", 0}, {"", 0}, {"Q", 0}, {"v", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(run({c.command, "a.arc", "one.txt"}), c.result) << c.command;
        EXPECT_EQ(last_error(), c.result ? "" : "Hibás parancs: 1"_w1250) << c.command;
        EXPECT_EQ(errors().size(), c.result ? 0u : 1u);
        // Without this the next pass would count this command's message as its own.
        errors_clear();
    }
}

TEST_F(ArcCommand, AddAndExtractAll) {
    ASSERT_EQ(run({"a", "a.arc", "one.txt", "two.bin", "three.txt"}), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"one.txt", "two.bin", "three.txt"}));
    const std::string one = bytes("one.txt"), two = bytes("two.bin");
    // Two files are removed and the third is overwritten, so the extraction has to create files as
    // well as replace one.
    fs::remove(file("one.txt"));
    fs::remove(file("two.bin"));
    write_file(file("three.txt"), "old");
    ASSERT_EQ(run({"x", "a.arc", "*"}), 1);
    EXPECT_EQ(bytes("one.txt"), one);
    EXPECT_EQ(bytes("two.bin"), two);
    EXPECT_EQ(bytes("three.txt"), "three");
    EXPECT_TRUE(errors().empty());
    EXPECT_FALSE(temp_files_left(dir().path()));
}

TEST_F(ArcCommand, AddRules) {
    // A wildcard is refused; the same name twice is added once.
    EXPECT_EQ(run({"a", "a.arc", "one.txt", "t*.txt"}), 0);
    // The first name is valid, yet the pattern behind it refuses the whole command and no archive
    // with one.txt alone is left behind.
    EXPECT_EQ(last_error(), "A 'joker' karakter nem megengedett 'a'"_w1250);
    EXPECT_FALSE(fs::exists(file("a.arc")));
    errors_clear();
    ASSERT_EQ(run({"a", "a.arc", "one.txt", "one.txt", "three.txt"}), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"one.txt", "three.txt"}));

    // A missing file is left out; new members stand first; the member of the
    // same name is replaced.
    write_file(file("three.txt"), "three, again");
    ASSERT_EQ(run({"a", "a.arc", "missing.txt", "three.txt"}), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"three.txt", "one.txt"}));

    // Nothing added: the archive stays as it was.
    const std::string before = bytes("a.arc");
    // Leaving out every file still counts as success, so the result alone does not tell whether
    // anything was added.
    EXPECT_EQ(run({"a", "a.arc", "missing.txt", "gone.txt"}), 1);
    EXPECT_EQ(bytes("a.arc"), before);
    EXPECT_FALSE(temp_files_left(dir().path()));
    EXPECT_TRUE(errors().empty());
}

TEST_F(ArcCommand, EveryFileLeftOutIsNamed) {
    fs::create_directory(dir().path() / "folder");
    const std::string overlong(arc_max_name + 1, 'n');
    // Named pipes and devices are never opened (a pipe would wait for a
    // writer, a device never end), also behind a link.
#ifdef _WIN32
    const std::vector<std::string> not_files{"nul"};
#else
    ASSERT_EQ(::mkfifo(file("pipe").c_str(), 0600), 0);
    fs::create_symlink("pipe", file("to_pipe"));
    const std::vector<std::string> not_files{"pipe", "to_pipe", "/dev/null"};
#endif
    for (unsigned threads : {1u, 4u}) {
        messages().clear();
        fs::remove(file("a.arc"));
        // Folders are left out as Windows leaves them; said in argument order.
        std::vector<std::string> args{"a", "a.arc", "missing.txt", "one.txt", "folder", overlong, "three.txt"};
        std::vector<std::string> said{"!missing.txt: nem tudom megnyitni, kihagyom."_w1250, "!folder: mappa, kihagyom.",
                                      "!" + overlong + ": túl hosszú név, kihagyom."_w1250};
        for (const std::string& name : not_files) {
            args.push_back(name);
            said.push_back("!" + name + ": nem közönséges fájl, kihagyom."_w1250);
        }
        EXPECT_EQ(run(args, {nullptr, threads, &messages()}), 1);
        EXPECT_EQ(names(), (std::vector<std::string>{"one.txt", "three.txt"}));
        EXPECT_EQ(notices(), said) << threads;
    }
    // Only such names: no archive is made.
    fs::remove(file("a.arc"));
    EXPECT_EQ(run({"a", "a.arc", "folder"}), 1);
    EXPECT_FALSE(fs::exists(file("a.arc")));
    EXPECT_FALSE(temp_files_left(dir().path()));
}

TEST_F(ArcCommand, PathsAndCase) {
    fs::create_directory(dir().path() / "sub");
    write_file(dir().path() / "sub" / "one.txt", "in sub");
    ASSERT_EQ(run({"a", "a.arc", "one.txt"}), 1);
    // The path is stored; the old one.txt does not match "sub/one.txt" and stays.
    ASSERT_EQ(run({"a", "a.arc", "sub/one.txt"}), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"sub/one.txt", "one.txt"}));

    // Only the first name argument is lowered.
    ASSERT_EQ(run({"a", "b.arc", "three.txt"}), 1);
    // "nothing" takes the first place and is the one that gets lowered. "THREE.TXT" keeps its
    // capitals and does not match the member three.txt.
    EXPECT_EQ(run({"d", "b.arc", "nothing", "THREE.TXT"}), 1);
    EXPECT_EQ(member_names(file("b.arc")), (std::vector<std::string>{"three.txt"}));
    // Now the same name stands first, is lowered and matches.
    EXPECT_EQ(run({"d", "b.arc", "THREE.TXT"}), 1);
    EXPECT_TRUE(member_names(file("b.arc")).empty());
}

TEST_F(ArcCommand, ExtractStopsAfterAPlainNameButNotAfterAPattern) {
    // Two members named one.txt: the second has other bytes.
    ASSERT_EQ(run({"a", "a.arc", "one.txt"}), 1);
    const std::string first = bytes("one.txt");
    fs::create_directory(dir().path() / "sub");
    write_file(dir().path() / "sub" / "one.txt", "second");
    ASSERT_EQ(run({"a", "a.arc", "sub/one.txt"}), 1);  // stands first now

    // With the file gone, the next check can pass only if the extraction wrote it.
    fs::remove(file("one.txt"));
    // Extraction matches the base name and writes to it, so "one.txt" finds sub/one.txt first and
    // stops there. Adding is different: it compares the path as well, which is why both members
    // are in the archive.
    ASSERT_EQ(run({"x", "a.arc", "one.txt"}), 1);
    EXPECT_EQ(bytes("one.txt"), "second");
    ASSERT_EQ(run({"x", "a.arc", "one.tx?"}), 1);
    EXPECT_EQ(bytes("one.txt"), first);  // the later member was written last
}

TEST_F(ArcCommand, DeleteAndReplace) {
    ASSERT_EQ(run({"a", "a.arc", "one.txt", "two.bin", "three.txt"}), 1);
    const std::string before = bytes("a.arc");
    const auto stamp = fs::last_write_time(file("a.arc"));
    EXPECT_EQ(run({"d", "a.arc", "none.txt"}), 1);
    EXPECT_EQ(bytes("a.arc"), before);
    EXPECT_EQ(fs::last_write_time(file("a.arc")), stamp);

    ASSERT_EQ(run({"d", "a.arc", "tw*"}), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"one.txt", "three.txt"}));

    // R: a file missing from the folder keeps its member as it was, and a
    // name that matches no member changes nothing; both are named.
    write_file(file("three.txt"), "new three");
    fs::remove(file("one.txt"));
    messages().clear();
    ASSERT_EQ(run({"r", "a.arc", "*.txt", "none.txt"}), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"one.txt", "three.txt"}));
    EXPECT_EQ(notices(), (std::vector<std::string>{"!one.txt: nem tudom megnyitni, a régi tag marad."_w1250,
                                                   "!none.txt: nincs ilyen tag."}));
    fs::remove(file("three.txt"));
    ASSERT_EQ(run({"x", "a.arc", "three.txt"}), 1);
    EXPECT_EQ(bytes("three.txt"), "new three");
    ASSERT_EQ(run({"x", "a.arc", "one.txt"}), 1);
    EXPECT_EQ(bytes("one.txt"), text_bytes(5000));
    EXPECT_FALSE(temp_files_left(dir().path()));
}

TEST_F(ArcCommand, FileNamesAreFoundInAnyCase) {
    // The first name is lowered, yet its file is found, as Windows finds it;
    // R then stores the member's lowered base name alone.
    fs::create_directory(dir().path() / "sub");
    // This file holds "x", while the three.txt from SetUp in the folder above holds "three". The
    // contents tell later which of the two was stored.
    write_file(dir().path() / "sub" / "THREE.TXT", "x");
    write_file(dir().path() / "Mixed.Txt", "m");
    ASSERT_EQ(run({"a", "a.arc", "sub/THREE.TXT", "Mixed.Txt"}), 1);
    // The names come back lowered from reading the header, although the second one is in the
    // archive with its capitals.
    EXPECT_EQ(names(), (std::vector<std::string>{"sub/three.txt", "mixed.txt"}));
    EXPECT_NE(bytes("a.arc").find("Mixed.Txt"), std::string::npos);  // stored as given
    // The member is sub/three.txt, but its base name is looked up in the current folder. There it
    // finds the file from SetUp, so the folder part is lost and the contents change from "x" to
    // "three".
    ASSERT_EQ(run({"r", "a.arc", "three.txt"}), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"three.txt", "mixed.txt"}));
    fs::remove(file("three.txt"));
    ASSERT_EQ(run({"x", "a.arc", "three.txt"}), 1);
    EXPECT_EQ(bytes("three.txt"), "three");
}

TEST_F(ArcCommand, PrintAndWalk) {
    ASSERT_EQ(run({"a", "a.arc", "three.txt", "one.txt", "two.bin"}), 1);
    write_file(file("one.txt"), "again");
    ASSERT_EQ(run({"a", "a.arc", "./one.txt"}), 1);  // a second one.txt, first
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run({"p", "a.arc", "three.txt"}), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "three");
    // L shows nothing itself; told of each member it walks, it stops where
    // X would stop.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run({"l", "a.arc", "*"}), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> walked, notices;
    } cases[] = {
        {{"l", "a.arc", "*"}, {"one.txt", "three.txt", "one.txt", "two.bin"}, {}},
        {{"l", "a.arc", "one.txt"}, {"one.txt"}, {}},
        {{"l", "a.arc", "t*", "none"}, {"three.txt", "two.bin"}, {"!none: nincs ilyen tag."}},
    };
    for (const auto& c : cases) {
        messages().clear();
        std::vector<std::string> walked;
        const arc_options options{.progress = nullptr, .threads = 1, .messages = &messages(),
                                  .walk = [&](const arc_header& h) { walked.emplace_back(h.name); }};
        EXPECT_EQ(run(c.args, options), 1) << c.args[2];
        EXPECT_EQ(walked, c.walked) << c.args[2];
        EXPECT_EQ(notices(), c.notices) << c.args[2];
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(ArcCommand, ArchiveErrors) {
    EXPECT_EQ(run({"x", "none.arc", "*"}), 0);
    EXPECT_EQ(last_error(), "none.arc: Nem tudom megnyitni a fájlt 2"_w1250);
    EXPECT_EQ(errors().front(), "Tömörítő hiba!|none.arc: Nem tudom megnyitni a fájlt 2"_w1250);
    EXPECT_EQ(run({"a", "no/such/folder/a.arc", "one.txt"}), 0);
    EXPECT_EQ(last_error(), "no/such/folder/a.arc: Nem tudom megnyitni az ideiglenes fájlt."_w1250);
    // Only a missing archive is started anew: a folder of that name is not,
    // and no command takes one for an archive (nor the listing).
    fs::create_directory(dir().path() / "folder.arc");
    for (const char* command : {"a", "x", "r", "d", "p", "l"}) {
        errors_clear();
        EXPECT_EQ(run({command, "folder.arc", "one.txt"}), 0) << command;
        EXPECT_EQ(errors(), std::vector<std::string>{"Tömörítő hiba!|folder.arc: Nem tudom megnyitni a fájlt 2"_w1250})
            << command;
    }
    EXPECT_EQ(arc_list(file("folder.arc").c_str(), {}, [](const arc_header&) {}), 0);
    EXPECT_EQ(last_error(), file("folder.arc") + ": Nem tudom megnyitni a fájlt 2"_w1250);
    EXPECT_TRUE(fs::is_directory(dir().path() / "folder.arc"));
    EXPECT_FALSE(temp_files_left(dir().path()));

    // A damaged archive: the command fails and changes nothing.
    ASSERT_EQ(run({"a", "a.arc", "one.txt", "three.txt"}), 1);
    std::string damaged = bytes("a.arc");
    damaged.resize(damaged.size() - 2);  // no end mark
    write_file(file("a.arc"), damaged);
    for (const char* command : {"d", "a", "x", "l"}) {
        errors_clear();
        const bool walk = command[0] == 'x' || command[0] == 'l';
        EXPECT_EQ(run({command, "a.arc", walk ? "*" : "three.txt"}), 0) << command;
        EXPECT_EQ(last_error(), "a.arc: Hibás fejléc!"_w1250) << command;
        EXPECT_EQ(bytes("a.arc"), damaged);
        EXPECT_FALSE(temp_files_left(dir().path()));
    }
}

TEST_F(ArcCommand, MembersCutShortCannotBeCopied) {
    // A stored member whose data ends before its size: copying it into a new
    // archive fails to read it, and the archive stays as it was.
    std::string cut = member_bytes("cut.txt", 0, std::string(100, 'c'), 100, crc16_of(std::string(100, 'c')));
    cut.resize(cut.size() - 60);
    write_file(file("a.arc"), member_bytes("first.txt", 0, "f", 1, crc16_of("f")) + cut);
    const std::string before = bytes("a.arc");
    EXPECT_EQ(run({"d", "a.arc", "first.txt"}), 0);
    EXPECT_EQ(last_error(), "a.arc: Olvasási hiba!"_w1250);
    EXPECT_EQ(bytes("a.arc"), before);
    EXPECT_FALSE(temp_files_left(dir().path()));
}

TEST_F(ArcCommand, MembersNeverLandOutsideTheCurrentFolder) {
    fs::create_directory(dir().path() / "in");
    write_file(file("a.arc"), member_bytes("../Up.TXT", 0, "u", 1, crc16_of("u")) +
                                  member_bytes("C:\\Win\\Drive.txt", 0, "d", 1, crc16_of("d")) + "\0\0"s);
    // From this folder "../" leads to the scratch folder, where the last check looks for a file
    // that got out.
    fs::current_path(dir().path() / "in");
    EXPECT_EQ(run({"x", "../a.arc", "*"}), 1);
    fs::current_path(dir().path());
    EXPECT_EQ(read_file(dir().path() / "in" / "up.txt"), "u");
    EXPECT_EQ(read_file(dir().path() / "in" / "drive.txt"), "d");
    EXPECT_FALSE(fs::exists(file("up.txt")));
}

TEST(ArcPlatform, ReplaceFileKeepsBothWhenItFails) {
    scratch_dir dir;
    write_file(dir.path() / "new", "new");
    fs::create_directory(dir.path() / "old");
    // A folder with something in it cannot be replaced by a file, which makes the call fail
    // without relying on access rights.
    write_file(dir.path() / "old" / "inside", "x");
    EXPECT_FALSE(platform::replace_file(dir.file("new").c_str(), dir.file("old").c_str()));
    EXPECT_EQ(read_file(dir.path() / "new"), "new");
    write_file(dir.path() / "target", "old");
    EXPECT_TRUE(platform::replace_file(dir.file("new").c_str(), dir.file("target").c_str()));
    EXPECT_EQ(read_file(dir.path() / "target"), "new");
    // The source is gone after success: the file is moved, not copied.
    EXPECT_FALSE(fs::exists(dir.path() / "new"));

    fs::permissions(dir.path() / "target", fs::perms::owner_read | fs::perms::owner_write);
    const std::string a = platform::temp_name_beside(dir.file("target").c_str());
    const std::string b = platform::temp_name_beside(dir.file("target").c_str());
    EXPECT_NE(a, b);
    // Being in the same folder puts the temporary file on the same volume, so it can take the
    // target's place by a rename.
    EXPECT_EQ(fs::path(a).parent_path(), dir.path());
    // The file has to exist before rights can be copied to it.
    write_file(a, "");
    platform::copy_access_rights(dir.file("target").c_str(), a.c_str());
#ifndef _WIN32
    // A private archive stays private when it is replaced.
    EXPECT_EQ(fs::status(a).permissions(), fs::perms::owner_read | fs::perms::owner_write);
#endif
}

// The listing reads an archive as the commands read it: the members L walks
// (and X extracts), and the error the commands report, at the same place.
TEST_F(ArcCommand, ListingReadsAsTheCommandsRead) {
    const std::string good = member_bytes("DIR\\One.TXT", 0, "1", 1, crc16_of("1")) +
                             member_bytes("two.bin", 0, "22", 2, crc16_of("22")) +
                             member_bytes("odd.txt", 9, "zz", 2, 0) + "\0\0"s;
    std::string bad_check = good;
    bad_check[good.find("two.bin") + 2] ^= 1;
    struct Case {
        const char* what;
        std::string image;
        std::vector<std::string> names;
        std::string error;
    } cases[] = {
        {"whole", good, {"one.txt", "two.bin", "odd.txt"}, ""},
        {"no end mark", good.substr(0, good.size() - 2), {"one.txt", "two.bin", "odd.txt"}, "Hibás fejléc!"_w1250},
        {"second header damaged", bad_check, {"one.txt"}, "Hibás fejléc!"_w1250},
        {"cut inside the first header", good.substr(0, 10), {}, "Hibás fejléc!"_w1250},
        {"empty", "\0\0"s, {}, ""},
    };
    for (const Case& c : cases) {
        write_file(file("a.arc"), c.image);
        errors_clear();
        std::vector<std::string> listed;
        const int listing = arc_list(file("a.arc").c_str(), {}, [&](const arc_header& h) { listed.push_back(h.name); });
        EXPECT_EQ(listed, c.names) << c.what;
        EXPECT_EQ(listing, c.error.empty() ? 1 : 0) << c.what;
        EXPECT_EQ(last_error(), c.error.empty() ? "" : file("a.arc") + ": " + c.error) << c.what;
        errors_clear();
        EXPECT_EQ(run({"l", "a.arc", "*"}), listing) << c.what;
        EXPECT_EQ(last_error(), c.error.empty() ? "" : "a.arc: " + c.error) << c.what;
    }
    // Patterns in any case; a missing archive is the commands' error too.
    write_file(file("a.arc"), good);
    std::vector<std::string> listed;
    EXPECT_EQ(arc_list(file("a.arc").c_str(), {"T*", "ONE.TXT"}, [&](const arc_header& h) { listed.push_back(h.name); }), 1);
    EXPECT_EQ(listed, (std::vector<std::string>{"one.txt", "two.bin"}));
    EXPECT_EQ(arc_list(file("none.arc").c_str(), {}, [](const arc_header&) {}), 0);
    EXPECT_EQ(last_error(), file("none.arc") + ": Nem tudom megnyitni a fájlt 2"_w1250);
}

// Archives are the same bytes on every build: the fixture was made by the
// native build from the same inputs at the same fixed time.
TEST_F(ArcCommand, ArchivesAreTheSameOnEveryBuild) {
    std::string pattern;
    // The shift binds tighter than the exclusive or: for i = 10, 100 >> 3 is 12, and 12 ^ 10 is 6.
    // The largest square, 2999 * 2999, fits an int, and the cast keeps the low byte.
    for (int i = 0; i < 3000; ++i) pattern += static_cast<char>((i * i) >> 3 ^ i);
    write_file(file("text.txt"), text_bytes(6000));
    write_file(file("pattern.bin"), pattern);
    write_file(file("random.bin"), random_bytes(500, 8));
    write_file(file("empty.txt"), "");
    write_file(file("equal.bin"), std::string(257, 'e'));
    // This has to come before the command runs, or the times stored in the archive would differ
    // from those in the fixture.
    arc_set_fixed_time(&fixed_stamp());
    // The members are stored in argument order, so changing this order changes the bytes.
    ASSERT_EQ(run({"a", "fixed.arc", "text.txt", "pattern.bin", "random.bin", "empty.txt", "equal.bin"}), 1);
    const std::string made = bytes("fixed.arc");
    const std::string expected = read_file(fs::path(VELKOR_TEST_DATA) / "fixed.arc");
    // Comparing to a bool keeps a failure from printing both binary strings; the sizes are
    // reported instead.
    EXPECT_TRUE(made == expected) << "made " << made.size() << " bytes, fixture " << expected.size();
    // The differing archive goes to the system's temporary folder, outside the scratch folder, so
    // that it can be compared with the fixture afterwards.
    if (made != expected) write_file(fs::temp_directory_path() / "fixed.arc.made", made);
}

}  // namespace
}  // namespace velkor::test
