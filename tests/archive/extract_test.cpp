// Where X writes: the member's file in the current folder, never through a
// link and never over the archive being read; a file that cannot be created
// is asked another name for or skipped with a word, and names that match no
// member are named.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "archive/arc_format.h"
#include "platform/file_ops.h"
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
    const std::string cannot = "mappa áll a helyén"_w1250;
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

// Three compressed members over files of their names, one of them damaged
// (its stream cut short, or its CRC wrong): that one's file stays as it was
// and is named, the others come out, and no temporary file is left.
TEST_F(ArcExtract, ADamagedMemberLeavesTheFileItWouldReplace) {
    std::vector<std::string> data;
    for (int i = 0; i < 3; ++i) data.push_back(text_bytes(20000 + 1000 * static_cast<std::size_t>(i)));
    const struct {
        const char* what;
        bool cut;
        std::string reason;
    } kinds[] = {
        {"a stream that ends early", true, "Hibás tömörített adat!"_w1250},
        {"a CRC that does not match", false, "CRC hiba!"},
    };
    const auto name = [](int i) { return std::to_string(i) + ".txt"; };
    for (const auto& kind : kinds) {
        for (int at = 0; at < 3; ++at) {
            SCOPED_TRACE(std::string(kind.what) + " at member " + std::to_string(at));
            std::string image;
            for (int i = 0; i < 3; ++i) {
                std::string stream = compress_bytes(data[i]);
                std::uint16_t crc = crc16_of(data[i]);
                if (i == at && kind.cut) stream.resize(stream.size() / 2);
                if (i == at && !kind.cut) crc ^= 0x5A5A;
                image += member_bytes(name(i), 1, stream, static_cast<std::uint32_t>(data[i].size()), crc);
                write_file(file(name(i)), name(i) + " as it was");
            }
            write_archive(image);
            messages().clear();
            EXPECT_EQ(run({"x", "a.arc", "*"}), 1);
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(read_file(file(name(i))) == (i == at ? name(i) + " as it was" : data[i])) << i;
            const std::vector<std::string> said{std::string(1, '!') + name(at) + ": sérült tag, kihagyom ("_w1250 +
                                                kind.reason + ")"};
            EXPECT_EQ(notices(), said);
            EXPECT_FALSE(temp_files_left(dir().path()));

            // P prints what it can and names the same member.
            messages().clear();
            ::testing::internal::CaptureStdout();
            EXPECT_EQ(run({"p", "a.arc", "*"}), 1);
            const std::string printed = ::testing::internal::GetCapturedStdout();
            EXPECT_EQ(notices(), said);
            if (at != 2) {
                EXPECT_TRUE(printed.size() >= data[2].size() &&
                            printed.compare(printed.size() - data[2].size(), data[2].size(), data[2]) == 0);
            }
        }
    }
}

// An archive cut in the middle of a member: the members before it come
// out, the one cut is named, and the end mark that is missing after it ends
// the command with the archive's error. No file it would replace is touched.
TEST_F(ArcExtract, ATruncatedArchiveStopsAtTheMemberCut) {
    const std::string text = text_bytes(30000);
    for (const unsigned method : {0u, 1u}) {
        SCOPED_TRACE(method);
        const std::string data = method == 1 ? compress_bytes(text) : text;
        const std::string image = stored("first.txt", "first") +
                                  member_bytes("cut.txt", method, data, static_cast<std::uint32_t>(text.size()),
                                               crc16_of(text)) +
                                  stored("after.txt", "after");
        write_file(file("a.arc"), image.substr(0, image.size() - data.size() / 2 - 40));
        write_file(file("cut.txt"), "old cut");
        write_file(file("after.txt"), "old after");
        messages().clear();
        errors_clear();
        EXPECT_EQ(run({"x", "a.arc", "*"}), 0);
        EXPECT_EQ(read_file(file("first.txt")), "first");
        EXPECT_EQ(read_file(file("cut.txt")), "old cut");
        EXPECT_EQ(read_file(file("after.txt")), "old after");
        ASSERT_EQ(notices().size(), 1u);
        const std::string named = "!cut.txt: sérült tag, kihagyom ("_w1250;
        EXPECT_EQ(notices()[0].substr(0, named.size()), named);
        EXPECT_EQ(last_error(), "a.arc: Hibás fejléc!"_w1250);
        EXPECT_FALSE(temp_files_left(dir().path()));
    }
}

// A method the archiver cannot unpack: named and skipped; no file is made
// or emptied, and P prints nothing of it.
TEST_F(ArcExtract, UnknownMethodsAreNamedAndSkipped) {
    write_archive(member_bytes("odd.txt", 7, "zz", 2, 0) + stored("next.txt", "n"));
    write_file(file("odd.txt"), "kept");
    const std::vector<std::string> said{"!odd.txt: ismeretlen tömörítési mód, kihagyom."_w1250};
    EXPECT_EQ(run({"x", "a.arc", "*"}), 1);
    EXPECT_EQ(read_file(file("odd.txt")), "kept");
    EXPECT_EQ(read_file(file("next.txt")), "n");
    EXPECT_EQ(notices(), said);
    messages().clear();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run({"p", "a.arc", "*"}), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "n");
    EXPECT_EQ(notices(), said);
    EXPECT_TRUE(errors().empty());
}

// What stands at a member's name is replaced in one step, never written
// through: a hard link there leaves the other name's bytes alone; a folder,
// a named pipe (which an open would wait on for ever) and a read-only file
// are skipped with a word.
TEST_F(ArcExtract, WhatStandsAtTheNameIsReplacedNeverWrittenThrough) {
    write_file(file("precious.txt"), "precious");
    fs::create_hard_link(file("precious.txt"), file("hard.txt"));
    fs::create_directory(dir().path() / "folder.txt");
    write_file(file("readonly.txt"), "read only");
    ASSERT_TRUE(platform::set_attributes(file("readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    std::string members = stored("hard.txt", "member") + stored("folder.txt", "f") + stored("readonly.txt", "r");
    std::vector<std::string> said{"!folder.txt: mappa áll a helyén, kihagyom."_w1250,
                                  "!readonly.txt: csak olvasható, kihagyom."_w1250};
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(file("pipe.txt").c_str(), 0600), 0);
    members += stored("pipe.txt", "p");
    said.push_back("!pipe.txt: nem közönséges fájl áll a helyén, kihagyom."_w1250);
#endif
    write_archive(members);
    EXPECT_EQ(run({"x", "a.arc", "*"}), 1);
    EXPECT_EQ(read_file(file("hard.txt")), "member");
    EXPECT_EQ(read_file(file("precious.txt")), "precious");
    EXPECT_TRUE(fs::is_directory(dir().path() / "folder.txt"));
    EXPECT_EQ(read_file(file("readonly.txt")), "read only");
    EXPECT_EQ(notices(), said);
    EXPECT_FALSE(temp_files_left(dir().path()));
    ASSERT_TRUE(platform::set_attributes(file("readonly.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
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
