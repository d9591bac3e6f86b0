// The folder operations of `dirs`, on scratch folders.
#include "folders/dirs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/arc_command.h"
#include "platform/file_ops.h"
#include "platform/shortcut.h"
#include "tests/support/test_support.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

// Each test gets its own scratch folder and notes the process's current folder while the fixture
// is built. The current folder and the desktop folder are process-wide, so TearDown puts both
// back; otherwise one test's setting would reach the next. TearDown runs before the members are
// destroyed, so the process has already left the scratch folder when dir goes.
class Dirs : public ::testing::Test {
protected:
    // A library path below the scratch folder; '\' works on both builds.
    std::string at(const std::string& name = "") const {
        // An empty name gives the folder itself without a closing separator; "a.txt" gives the
        // folder plus "\a.txt".
        return name.empty() ? dir.path().string() : dir.path().string() + "\\" + name;
    }
    // The same place as a std::filesystem path, so that setup and checks do not depend on the path
    // handling under test.
    fs::path fs_at(const std::string& name) const { return dir.path() / name; }
    void TearDown() override {
        platform::set_current_folder(saved_folder.c_str());
        platform::set_desktop_folder("");
    }
    test::scratch_dir dir;
    std::string saved_folder = platform::current_folder();
};

// Reads exactly count records, so the zero record that closes a listing is not turned into an
// empty name.
std::vector<std::string> names_in(const find_record* records, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.emplace_back(records[i].name);
    return names;
}

// Compares the whole record byte by byte, so one with an empty name but a leftover size or
// attribute does not pass.
bool is_zero(const find_record& r) {
    static const find_record zero{};
    return std::memcmp(&r, &zero, sizeof r) == 0;
}

TEST_F(Dirs, FileExistsAndSizeOfCountNormalFilesOnly) {
    write_file(fs_at("a.txt"), "12345");
    write_file(fs_at(".hidden.txt"), "123");
    fs::create_directory(fs_at("folder.txt"));
    struct Case {
        const char* pattern;
        int exists;
        std::uint32_t size;
    };
    const Case cases[] = {
        {"a.txt", 1, 5},       {"*.txt", 1, 5},        {"folder.txt", 0, 0},
        {".hidden.txt", 0, 0}, {"missing.txt", 0, 0},  {"f*", 0, 0},
    };
    // Both functions get the same pattern, so a file that does not count must give 0 in each.
    // "*.txt" also fits .hidden.txt and folder.txt, yet still gives 1 and 5: the search has to
    // pass over those two and settle on a.txt.
    for (const Case& c : cases) {
        EXPECT_EQ(dirs::file_exists(at(c.pattern).c_str()), c.exists) << c.pattern;
        EXPECT_EQ(dirs::size_of(at(c.pattern).c_str()), c.size) << c.pattern;
    }
}

TEST_F(Dirs, CountEntriesLeavesOutOnlyTheDotEntries) {
    EXPECT_EQ(dirs::count_entries(at("*").c_str()), 0);
    write_file(fs_at("a.txt"), "");
    write_file(fs_at(".hidden"), "");
    fs::create_directory(fs_at("sub"));
    EXPECT_EQ(dirs::count_entries(at("*").c_str()), 3);
    EXPECT_EQ(dirs::count_entries(at("*.*").c_str()), 3);
    // Without a wildcard the pattern names the folder itself, which is one entry even though the
    // folder is empty.
    EXPECT_EQ(dirs::count_entries(at("sub").c_str()), 1);
    EXPECT_EQ(dirs::count_entries(at("nothing*").c_str()), 0);
}

TEST_F(Dirs, SingleFileOperationsGiveOneOrZero) {
    write_file(fs_at("a.txt"), "abc");
    EXPECT_EQ(dirs::copy_to(at("a.txt").c_str(), at("b.txt").c_str()), 1);
    EXPECT_EQ(dirs::copy_to(at("a.txt").c_str(), at("b.txt").c_str()), 1);  // overwriting
    // Unlike copy_to, move_to refuses a target that exists. Both files stay where they were, which
    // is why the next move still finds b.txt.
    EXPECT_EQ(dirs::move_to(at("b.txt").c_str(), at("a.txt").c_str()), 0);
    EXPECT_EQ(dirs::move_to(at("b.txt").c_str(), at("c.txt").c_str()), 1);
    EXPECT_EQ(read_file(fs_at("c.txt")), "abc");
    EXPECT_EQ(dirs::erase(at("c.txt").c_str()), 1);
    EXPECT_EQ(dirs::erase(at("c.txt").c_str()), 0);
    EXPECT_EQ(dirs::make_folder(at("f").c_str()), 1);
    EXPECT_EQ(dirs::make_folder(at("f").c_str()), 0);
    EXPECT_EQ(dirs::remove_folder(at("f").c_str()), 1);
    EXPECT_EQ(dirs::set_attributes(at("a.txt").c_str(), FILE_ATTRIBUTE_READONLY), 1);
    // The file is there, but its read-only attribute stops the deletion.
    EXPECT_EQ(dirs::erase(at("a.txt").c_str()), 0);
    EXPECT_EQ(dirs::set_attributes(at("a.txt").c_str(), FILE_ATTRIBUTE_NORMAL), 1);
    EXPECT_EQ(dirs::set_attributes(at("missing").c_str(), FILE_ATTRIBUTE_NORMAL), 0);
    EXPECT_EQ(dirs::set_volume_label("Q:\\", "X"), 0);
}

TEST_F(Dirs, CurrentFolderAndDriveShareOneBuffer) {
    ASSERT_TRUE(platform::set_current_folder(at().c_str()));
    const char* folder = dirs::current_folder();
    // Copied at once, because current_drive() below writes over the buffer that folder points to.
    const std::string text = folder;
    // At least two characters are needed before the drive is cut out and its second character is
    // read.
    ASSERT_GE(text.size(), 2u);
#ifdef _WIN32
    EXPECT_EQ(text.back(), '\\');
    const std::string expected_drive = text.substr(0, 2);  // "C:"
    EXPECT_EQ(expected_drive[1], ':');
#else
    EXPECT_EQ(text.back(), '/');
    const std::string expected_drive;  // the root has no name
#endif
    // The closing separator is cut off first. The comparison asks whether both paths lead to the
    // same folder, so a different spelling or a link in the temporary path does not matter.
    EXPECT_TRUE(fs::equivalent(fs::path(text.substr(0, text.size() - 1)), dir.path())) << text;
    const char* drive = dirs::current_drive();
    EXPECT_EQ(drive, folder);
    EXPECT_EQ(std::string(folder), expected_drive);  // the earlier result changed with it
    EXPECT_GT(dirs::free_space(), 0.0L);
}

TEST_F(Dirs, ListingsEndWithAZeroRecord) {
    for (const char* name : {"a.jpg", "b.Gif", "c.txt", "jpg", "d.JPEG", "e.bmp.x", "f.BMP"})
        write_file(fs_at(name), "x");
    fs::create_directory(fs_at("sub.gif"));

    // Starts at a value that no listing gives, so a call that leaves count unset is noticed.
    int count = -1;
    auto all = dirs::list_entries(at("*").c_str(), nullptr, count);
    // Stops the test on a wrong count, because count is the index of the closing record: entries
    // are 0 to 9 and the zero record is all[10].
    ASSERT_EQ(count, 10);  // ".", "..", seven files, one folder
    EXPECT_TRUE(is_zero(all[count]));
    EXPECT_FALSE(is_zero(all[count - 1]));

    // Only names count: the folder sub.gif is listed too.
    auto images = dirs::list_images(at("*").c_str(), "not read", count);
    // The extension is compared without regard to case. "jpg" has no dot, "e.bmp.x" ends in
    // another extension and c.txt is no image, so five names remain. They are sorted below because
    // the order of a search is not fixed.
    ASSERT_EQ(count, 5);
    auto names = names_in(images.get(), count);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.Gif", "d.JPEG", "f.BMP", "sub.gif"}));
    EXPECT_TRUE(is_zero(images[count]));

    auto none = dirs::list_entries(at("nothing*").c_str(), nullptr, count);
    EXPECT_EQ(count, 0);
    // Even with no match there is an array, holding just the closing record, so a caller can walk
    // to the zero record without a special case.
    EXPECT_TRUE(is_zero(none[0]));
}

TEST_F(Dirs, MakePathCreatesTheFoldersButNotTheFile) {
    const std::string path = at("a\\b\\c.txt");
    // Both sides are const char*, so this compares addresses: the caller's own pointer comes back.
    // The part after the last separator counts as the file name and is not created.
    EXPECT_EQ(dirs::make_path(path.c_str()), path.c_str());
    EXPECT_TRUE(fs::is_directory(fs_at("a/b")));
    EXPECT_FALSE(fs::exists(fs_at("a/b/c.txt")));
    dirs::make_path(path.c_str());  // again: nothing to do
    EXPECT_TRUE(fs::is_directory(fs_at("a/b")));
#ifndef _WIN32
    // Both separators split the path on POSIX. The temporary string lives only until the end of
    // this statement, so the returned pointer must not be kept.
    dirs::make_path((dir.path().string() + "/x/y\\z/file").c_str());
    EXPECT_TRUE(fs::is_directory(fs_at("x/y/z")));
#endif
}

TEST_F(Dirs, CanWriteProbesAndCleansUp) {
    EXPECT_EQ(dirs::can_write(at().c_str()), 1);
    // Missing folders are created on the way, and they remain after the call.
    EXPECT_EQ(dirs::can_write(at("new\\deeper").c_str()), 1);
    EXPECT_TRUE(fs::is_directory(fs_at("new/deeper")));
    // These two checks mean something only while the name is the one can_write gives its probe
    // file.
    EXPECT_FALSE(fs::exists(fs_at("zxycvbdfgdg.wertzzu")));
    EXPECT_FALSE(fs::exists(fs_at("new/deeper/zxycvbdfgdg.wertzzu")));
    write_file(fs_at("file"), "x");
    EXPECT_EQ(dirs::can_write(at("file").c_str()), 0);  // a file is no folder
    EXPECT_EQ(read_file(fs_at("file")), "x");
}

TEST_F(Dirs, ClearTreeEmptiesTheFolderButKeepsIt) {
    fs::create_directories(fs_at("top/sub/deeper"));
    fs::create_directories(fs_at("top/.keep"));
    write_file(fs_at("top/a.txt"), "a");
    write_file(fs_at("top/.dotfile"), "d");
    write_file(fs_at("top/sub/b.txt"), "b");
    write_file(fs_at("top/sub/deeper/c.txt"), "c");
    write_file(fs_at("top/.keep/kept"), "k");
    // clear_tree takes a search pattern, not a bare folder. The rule about a leading dot concerns
    // folders alone: the file .dotfile is deleted, while .keep survives.
    EXPECT_EQ(dirs::clear_tree(at("top\\*.*").c_str()), 1);
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(fs_at("top")))
        left.push_back(fs::relative(e.path(), fs_at("top")).generic_string());
    std::sort(left.begin(), left.end());
    // Folders beginning with '.' are not walked, so they stay with their files.
    EXPECT_EQ(left, (std::vector<std::string>{".keep", ".keep/kept"}));
    EXPECT_EQ(dirs::clear_tree(at("missing\\*.*").c_str()), 0);
}

#ifndef _WIN32
TEST_F(Dirs, TreeOperationsDoNotFollowLinksOutOfTheTree) {
    fs::create_directories(fs_at("outside"));
    write_file(fs_at("outside/precious"), "p");
    fs::create_directories(fs_at("top"));
    fs::create_directory_symlink(fs_at("outside"), fs_at("top/link"));
    // The result is not looked at here; what matters is that nothing behind the link arrives in
    // the copy.
    dirs::copy_tree(nullptr, at("top").c_str(), "", at("copy").c_str());
    EXPECT_FALSE(fs::exists(fs_at("copy/link/precious")));
    EXPECT_EQ(dirs::clear_tree(at("top\\*.*").c_str()), 1);
    // symlink_status looks at the link itself; a plain exists on the path would follow it to the
    // outside folder, which must survive.
    EXPECT_FALSE(fs::exists(fs::symlink_status(fs_at("top/link"))));
    EXPECT_EQ(read_file(fs_at("outside/precious")), "p");
}
#endif

// Records every position the bar is given.
class recording_bar : public platform::progress_target {
public:
    void set_range(int low, int high) override { ranges.push_back({low, high}); }
    void set_position(int position) override { positions.push_back(position); }
    std::vector<std::pair<int, int>> ranges;
    std::vector<int> positions;
};

TEST_F(Dirs, CopyTreeCopiesUnpacksAndReportsProgress) {
    // A packed file made by the archiver itself: member y.doc in y.doc.pak.
    fs::create_directories(fs_at("stage"));
    fs::create_directories(fs_at("src/sub/deeper"));
    fs::create_directories(fs_at("src/.git"));
    const std::string member(3000, 'y');
    write_file(fs_at("stage/y.doc"), member);
    // The archiver gets the bare name y.doc, which leads from the current folder, so the process
    // has to stand in stage while it runs.
    ASSERT_TRUE(platform::set_current_folder(at("stage").c_str()));
    {
        // argv needs writable characters, so the arguments are strings that live as long as the
        // block. As for main, the list ends with a null pointer that the count of 4 leaves out.
        std::string program = "pack", command = "a", archive = at("src\\sub\\y.doc.pak"), name = "y.doc";
        char* argv[] = {program.data(), command.data(), archive.data(), name.data(), nullptr};
        ASSERT_EQ(arc_command(4, argv), 1);
    }
    ASSERT_TRUE(platform::set_current_folder(saved_folder.c_str()));
    write_file(fs_at("src/x.txt"), std::string(100, 'x'));
    write_file(fs_at("src/sub/deeper/z.bin"), std::string(50, 'z'));
    write_file(fs_at("src/.git/config"), "c");
    write_file(dir.path() / "src" / fs::u8path(u8"árvíztűrő.txt"), "h");  // a Windows-1250 name on the way

    // Relative paths, the packed file's too, lead from the current folder.
    ASSERT_TRUE(platform::set_current_folder(at().c_str()));
    // Files ending in the third argument are unpacked instead of copied, so src/sub/y.doc.pak
    // arrives as relative/sub/y.doc with its 3000 bytes.
    EXPECT_EQ(dirs::copy_tree(nullptr, "src", ".pak", "relative"), 1);
    EXPECT_EQ(read_file(fs_at("relative/sub/y.doc")), member);
    ASSERT_TRUE(platform::set_current_folder(saved_folder.c_str()));

    recording_bar bar;
    EXPECT_EQ(dirs::copy_tree(&bar, at("src").c_str(), ".pak", at("dst").c_str()), 1);
    EXPECT_EQ(read_file(fs_at("dst/x.txt")), std::string(100, 'x'));
    EXPECT_EQ(read_file(fs_at("dst/sub/y.doc")), member);
    EXPECT_FALSE(fs::exists(fs_at("dst/sub/y.doc.pak")));
    EXPECT_EQ(read_file(fs_at("dst/sub/deeper/z.bin")), std::string(50, 'z'));
    EXPECT_FALSE(fs::exists(fs_at("dst/.git")));
    EXPECT_EQ(read_file(dir.path() / "dst" / fs::u8path(u8"árvíztűrő.txt")), "h");
    // Whatever the copy and the unpacking do on the way, the caller's current folder is unchanged
    // afterwards.
    EXPECT_TRUE(fs::equivalent(fs::path(platform::current_folder()), fs::path(saved_folder)));

    ASSERT_EQ(bar.ranges, (std::vector<std::pair<int, int>>{{0, 100}}));
    // The opening 0, at least one step and the closing 0. This also guards the index size() - 2
    // below.
    ASSERT_GE(bar.positions.size(), 3u);
    EXPECT_EQ(bar.positions.front(), 0);
    EXPECT_EQ(bar.positions.back(), 0);  // the bar ends at 0
    EXPECT_EQ(bar.positions[bar.positions.size() - 2], 100);
    // The last position is left out because the bar drops from 100 back to 0; up to there it must
    // not go backwards.
    EXPECT_TRUE(std::is_sorted(bar.positions.begin(), bar.positions.end() - 1));
}

TEST_F(Dirs, CopyTreeWithoutABarStillCopiesAndEmptyFilesGiveFullBars) {
    fs::create_directories(fs_at("src/sub"));
    write_file(fs_at("src/empty"), "");
    write_file(fs_at("src/sub/also"), "");
    EXPECT_EQ(dirs::copy_tree(nullptr, at("src").c_str(), "", at("plain").c_str()), 1);
    EXPECT_TRUE(fs::exists(fs_at("plain/empty")));
    EXPECT_TRUE(fs::exists(fs_at("plain/sub/also")));

    recording_bar untouched;
    // An empty source counts as done: the result is 1, but no target folder is made and the bar is
    // not moved.
    EXPECT_EQ(dirs::copy_tree(&untouched, "", "", at("root").c_str()), 1);  // not the drive's root
    EXPECT_FALSE(fs::exists(fs_at("root")));
    EXPECT_TRUE(untouched.positions.empty());

    recording_bar bar;
    dirs::copy_tree(&bar, at("src").c_str(), "", at("dst").c_str());
    // A total of 0 bytes: every step is all of nothing, 100 %.
    for (std::size_t i = 1; i + 1 < bar.positions.size(); ++i) EXPECT_EQ(bar.positions[i], 100);
    EXPECT_EQ(bar.positions.back(), 0);
}

#ifdef _WIN32
TEST_F(Dirs, CopyTreeDrivesARealProgressBar) {
    fs::create_directories(fs_at("src"));
    write_file(fs_at("src/a"), "abc");
    platform::progress_bar bar(platform::bar_window::hidden);
    ASSERT_TRUE(bar.valid());
    std::vector<int> seen;  // read back from the control with PBM_GETPOS
    // The control keeps only its latest position, so each change is noted as it happens. Without
    // this the passing 100 would be lost, since the copy ends at 0.
    bar.on_change([&](const platform::progress_bar& b) { seen.push_back(b.position()); });
    dirs::copy_tree(&bar, at("src").c_str(), "", at("dst").c_str());
    EXPECT_EQ(bar.high(), 100);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 100), seen.end());
    EXPECT_EQ(bar.position(), 0);
    EXPECT_TRUE(fs::exists(fs_at("dst/a")));
}
#endif

TEST_F(Dirs, MakeShortcutOnTheDesktop) {
    // Links are made on the desktop, so it is pointed at the scratch folder first, which keeps the
    // user's own desktop untouched.
    platform::set_desktop_folder(at());
    write_file(fs_at("prog.exe"), "MZ");
    const std::string target = at("prog.exe");
    // For a link, 0 means success, unlike the one-or-zero results of the file operations. The
    // upper-case extension is accepted too.
    EXPECT_EQ(dirs::make_shortcut(target.c_str(), "-x", at().c_str(), "Start.LNK", 0), 0);
    platform::shortcut_info info;
    ASSERT_EQ(platform::read_shell_link(at("Start.LNK").c_str(), info), platform::result_ok);
    EXPECT_EQ(info.target, target);
    EXPECT_EQ(info.arguments, "-x");

    EXPECT_EQ(dirs::make_shortcut(target.c_str(), "", "", "Start.url", 0), platform::result_invalid_arg);
    EXPECT_FALSE(fs::exists(fs_at("Start.url")));
    // With 1 as the last argument the same call gives 0, and so does the call without a desktop in
    // the POSIX test below. In this mode 0 therefore does not show that a link was made.
    EXPECT_EQ(dirs::make_shortcut(target.c_str(), "", "", "Start.url", 1), 0);

    // An empty target makes a folder of that name instead, and the result turns round: 1 when it
    // was created, 0 when it already exists.
    EXPECT_EQ(dirs::make_shortcut("", "", "", "Group.lnk", 1), 1);
    EXPECT_TRUE(fs::is_directory(fs_at("Group.lnk")));
    EXPECT_EQ(dirs::make_shortcut("", "", "", "Group.lnk", 1), 0);  // it is there already
}

#ifndef _WIN32
TEST_F(Dirs, MakeShortcutWithoutADesktopFails) {
    // The values are copied because changing the environment may invalidate the pointers getenv
    // gave; afterwards xdg serves only as a null test.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* xdg = std::getenv("XDG_DESKTOP_DIR");
    const std::string saved_xdg = xdg ? xdg : "";
    unsetenv("HOME");
    unsetenv("XDG_DESKTOP_DIR");
    EXPECT_EQ(dirs::make_shortcut("/bin/true", "", "", "Start.lnk", 0), platform::result_fail);
    EXPECT_EQ(dirs::make_shortcut("/bin/true", "", "", "Start.lnk", 1), 0);
    // TearDown does not restore the environment, so it is done here. The checks above are EXPECT,
    // not ASSERT, so a failure still reaches these lines.
    setenv("HOME", home.c_str(), 1);
    if (xdg) setenv("XDG_DESKTOP_DIR", saved_xdg.c_str(), 1);
}
#endif

}  // namespace
}  // namespace velkor
