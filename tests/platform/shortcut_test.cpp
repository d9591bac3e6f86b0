// Shortcuts: a shell link on Windows, a desktop launcher on POSIX, written
// and read back the same way.
#include "platform/shortcut.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/test_support.h"

namespace velkor::platform {
namespace {

namespace fs = std::filesystem;

TEST(Shortcut, DesktopFolderCanBeOverridden) {
    // Read before the override, to have something to compare with once it is lifted.
    const std::string system = desktop_folder();
    set_desktop_folder("somewhere");
    EXPECT_EQ(desktop_folder(), "somewhere");
    set_desktop_folder("");
    EXPECT_EQ(desktop_folder(), system);
}

TEST(Shortcut, WrittenAndReadBack) {
    test::scratch_dir dir;
    // The backslash serves as the separator on POSIX too: the link is named with it here and then
    // looked for below with the system's own separator.
    const std::string base = dir.path().string() + "\\";
    test::write_file(dir.path() / "prog.exe", "MZ");
    const std::string target = base + "prog.exe";
    const std::string link = base + "Start.lnk";
    ASSERT_EQ(make_shell_link(link.c_str(), target.c_str(), "-a \"two words\"", base.c_str()), result_ok);
    ASSERT_TRUE(fs::exists(dir.path() / "Start.lnk"));
    shortcut_info info;
    ASSERT_EQ(read_shell_link(link.c_str(), info), result_ok);
    EXPECT_EQ(info.target, target);
    EXPECT_EQ(info.arguments, "-a \"two words\"");
    EXPECT_EQ(info.working_folder, base);

    // Written again over the old one.
    ASSERT_EQ(make_shell_link(link.c_str(), target.c_str(), "", base.c_str()), result_ok);
    ASSERT_EQ(read_shell_link(link.c_str(), info), result_ok);
    EXPECT_EQ(info.arguments, "");

    // Failures are negative codes, and a missing folder is not created for the link.
    EXPECT_LT(make_shell_link((base + "no\\such\\folder\\x.lnk").c_str(), target.c_str(), "", ""), 0);
    EXPECT_LT(read_shell_link((base + "missing.lnk").c_str(), info), 0);
    EXPECT_LT(make_shell_link("", target.c_str(), "", ""), 0);
}

#ifndef _WIN32
TEST(Shortcut, LauncherTextCannotBeChangedByItsArguments) {
    test::scratch_dir dir;
    const std::string link = dir.file("Evil.lnk");
    // Each part tries to break out of its field: "%f" is a launcher field code, the line break
    // would start a second Exec line, '$' and '`' mean something to a shell, and the working
    // folder carries a group header of its own.
    ASSERT_EQ(make_shell_link(link.c_str(), "/bin/echo", "%f \"a\nExec=rm -rf ~\" $HOME `id`", "/tmp\n[Other]"),
              result_ok);
    std::istringstream lines(test::read_file(link));
    std::string line, exec;
    int groups = 0, execs = 0;
    // Counts line starts only. A line break written raw would bring either count to 2, while an
    // escaped one leaves "[Other]" and the second "Exec=" in mid-line.
    while (std::getline(lines, line)) {
        if (line.rfind("[", 0) == 0) ++groups;
        if (line.rfind("Exec=", 0) == 0) ++execs, exec = line;
    }
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(execs, 1);
    // Every word quoted, '%' doubled, '$' and '`' escaped, the line break kept
    // as an escape.
    EXPECT_EQ(exec, R"(Exec="/bin/echo" "%%f" "a\nExec=rm -rf ~" "\\$HOME" "\\`id\\`")");
    EXPECT_EQ(fs::status(link).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    shortcut_info info;
    ASSERT_EQ(read_shell_link(link.c_str(), info), result_ok);
    // Reading undoes each layer of escaping, so the caller gets back the text it gave, line breaks
    // included.
    EXPECT_EQ(info.arguments, "%f \"a\nExec=rm -rf ~\" $HOME `id`");
    EXPECT_EQ(info.working_folder, "/tmp\n[Other]");
}
#endif

}  // namespace
}  // namespace velkor::platform
