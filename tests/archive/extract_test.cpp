// Where X writes: the member's file in the current folder, never through a
// link and never over the archive being read; a file that cannot be created
// is asked another name for or skipped with a word, and names that match no
// member are named.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/arc_format.h"
#include "platform/w1250.h"
#include "tests/archive/arc_test_support.h"

namespace velkor::test {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

std::string stored(const std::string& name, const std::string& data) {
    return member_bytes(name, 0, data, static_cast<std::uint32_t>(data.size()), crc16_of(data));
}

class ArcExtract : public ::testing::Test, public arc_fixture {
protected:
    void write_archive(const std::string& members) { write_file(file("a.arc"), members + "\0\0"s); }
};

#ifndef _WIN32
// Under Wine a link of the file system below is not seen as a link at all
// (a dangling one not even as a name), so only the native build can show it.
TEST_F(ArcExtract, NeverWritesThroughALink) {
    fs::create_directory(dir().path() / "elsewhere");
    write_file(dir().path() / "elsewhere" / "precious.txt", "precious");
    const struct {
        const char* name;
        fs::path target;
    } links[] = {
        {"to_file.txt", dir().path() / "elsewhere" / "precious.txt"},
        {"dangling.txt", dir().path() / "elsewhere" / "created.txt"},
        {"to_folder.txt", dir().path() / "elsewhere"},
    };
    std::string members;
    for (const auto& l : links) {
        fs::create_symlink(l.target, dir().path() / l.name);
        members += stored(l.name, std::string("member ") + l.name);
    }
    write_archive(members);
    ASSERT_EQ(run({"x", "a.arc", "*"}), 1);
    for (const auto& l : links) {
        EXPECT_FALSE(fs::is_symlink(dir().path() / l.name)) << l.name;
        EXPECT_EQ(read_file(dir().path() / l.name), std::string("member ") + l.name);
    }
    EXPECT_EQ(read_file(dir().path() / "elsewhere" / "precious.txt"), "precious");
    EXPECT_FALSE(fs::exists(dir().path() / "elsewhere" / "created.txt"));
    EXPECT_TRUE(notices().empty());
}
#endif

TEST_F(ArcExtract, NeverWritesOverTheArchive) {
    // Members named as the archive, and as another name of it.
    write_archive(stored("a.arc", "not the archive") + stored("one.txt", "1") + stored("hard.arc", "nor this"));
    fs::create_hard_link(file("a.arc"), file("hard.arc"));
    const std::string archive = read_file(file("a.arc"));
    EXPECT_EQ(run({"x", "a.arc", "*"}), 1);
    EXPECT_TRUE(read_file(file("a.arc")) == archive);
    EXPECT_EQ(read_file(file("one.txt")), "1");
    const std::string why = ": ez maga az olvasott archívum"_w1250;
    EXPECT_EQ(notices(), (std::vector<std::string>{"!a.arc" + why + ", kihagyom.", "!hard.arc" + why + ", kihagyom."}));
    EXPECT_EQ(messages().questions(), (std::vector<std::string>{"a.arc|" + why.substr(2), "hard.arc|" + why.substr(2)}));
}

TEST_F(ArcExtract, AFileThatCannotBeCreatedGetsANewNameOrIsSkipped) {
    write_archive(stored("three.txt", "three") + stored("four.txt", "four"));
    fs::create_directory(dir().path() / "three.txt");
    const std::string cannot = "nem tudom létrehozni"_w1250;
    // Asked once more when the new name cannot be created either.
    messages().answer_with({"three.txt", "other.txt"});
    EXPECT_EQ(run({"x", "a.arc", "*"}), 1);
    EXPECT_EQ(read_file(file("other.txt")), "three");
    EXPECT_EQ(read_file(file("four.txt")), "four");
    EXPECT_EQ(messages().questions(), (std::vector<std::string>{"three.txt|" + cannot, "three.txt|" + cannot}));
    EXPECT_TRUE(notices().empty());

    // No answer (nobody at a terminal): skipped, and said so.
    messages().clear();
    fs::remove(file("four.txt"));
    EXPECT_EQ(run({"x", "a.arc", "*"}), 1);
    EXPECT_EQ(notices(), std::vector<std::string>{"!three.txt: " + cannot + ", kihagyom."});
    EXPECT_EQ(read_file(file("four.txt")), "four");
    EXPECT_TRUE(fs::is_directory(dir().path() / "three.txt"));
}

TEST_F(ArcExtract, NamesThatMatchNoMemberAreNamed) {
    write_archive(stored("one.txt", "1") + stored("two.txt", "2"));
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> notices;
    } cases[] = {
        {{"x", "a.arc", "one.txt", "none.txt", "*.doc"}, {"!none.txt: nincs ilyen tag.", "!*.doc: nincs ilyen tag."}},
        {{"x", "a.arc", "t*"}, {}},
        {{"p", "a.arc", "none.txt"}, {"!none.txt: nincs ilyen tag."}},
        // Only the first name is lowered: a later one in capitals matches nothing.
        {{"d", "a.arc", "ONE.TXT", "TWO.TXT"}, {"!TWO.TXT: nincs ilyen tag."}},
        {{"d", "a.arc", "none.txt", "none.txt"}, {"!none.txt: nincs ilyen tag."}},
    };
    for (const auto& c : cases) {
        messages().clear();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(run(c.args), 1) << c.args[2];
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(notices(), c.notices) << c.args[2];
    }
    // D changed what it found and nothing else.
    std::vector<std::string> left;
    arc_list(file("a.arc").c_str(), {}, [&](const arc_header& h) { left.emplace_back(h.name); });
    EXPECT_EQ(left, std::vector<std::string>{"two.txt"});
}

TEST_F(ArcExtract, AFoundNameDoesNotHideAnotherOne) {
    // one.txt twice before two.txt: two plain names are two members, but the
    // second one.txt must not stand for two.txt.
    write_archive(stored("one.txt", "first") + stored("one.txt", "second") + stored("two.txt", "2"));
    EXPECT_EQ(run({"x", "a.arc", "one.txt", "two.txt"}), 1);
    EXPECT_EQ(read_file(file("two.txt")), "2");
    EXPECT_EQ(read_file(file("one.txt")), "second");
    EXPECT_TRUE(notices().empty());
}

TEST(ArcShownName, ControlCharactersAreEscaped) {
    const struct {
        std::string name, shown;
    } cases[] = {
        {"plain.txt", "plain.txt"},
        {"\x1b[2Jcls", "\\x1B[2Jcls"},
        {"bell\a\r\nfake line", "bell\\x07\\x0D\\x0Afake line"},
        {"del\x7f", "del\\x7F"},
        {"\xe1rv\xedzt\xfbr\xf5", "\xe1rv\xedzt\xfbr\xf5"},  // letters of Windows-1250 stay
    };
    for (const auto& c : cases) EXPECT_EQ(shown_name(c.name), c.shown) << c.shown;
}

}  // namespace
}  // namespace velkor::test
