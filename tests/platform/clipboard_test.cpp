// The clipboard: on POSIX systems the desktop's clipboard program, run with
// fixed arguments and the text on its standard input (here stand-ins on the
// PATH that write down what they were given); on Windows the system's
// clipboard, read back.
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace velkor::platform {
namespace {

#ifndef _WIN32

// Sets an environment variable for the test's length ("" unsets it).
class scoped_variable {
public:
    scoped_variable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
    ~scoped_variable() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// A stand-in program that writes its arguments and its input beside itself
// and ends with the given status, or one that reads nothing at all.
void stand_in(const std::filesystem::path& folder, const std::string& name, int status, bool reads = true) {
    const std::filesystem::path program = folder / name;
    const std::string log = (folder / name).string();
    test::write_file(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + log + ".args'\n" +
                                  (reads ? "/bin/cat > '" + log + ".text'\n" : "exec 0<&-\n") + "exit " +
                                  std::to_string(status) + "\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

TEST(Clipboard, TheDesktopsProgramGetsTheTextOnItsInputOnly) {
    struct clipboard_case {
        const char* wayland;
        const char* x11;
        bool wl_copy, xclip;    // which stand-ins are on the PATH
        int status;             // theirs
        bool copied;
        const char* ran;        // the program that got the text ("" none)
        const char* arguments;  // one a line
    };
    const clipboard_case cases[] = {
        {"wayland-0", ":0", true, true, 0, true, "wl-copy", ""},
        {"", ":0", true, true, 0, true, "xclip", "-selection\nclipboard\n"},
        {"wayland-0", ":0", false, true, 0, true, "xclip", "-selection\nclipboard\n"},  // no wl-copy: xclip
        {"wayland-0", "", false, true, 0, false, "", ""},
        {"", "", true, true, 0, false, "", ""},                                         // no desktop
        {"", ":0", false, true, 1, false, "xclip", "-selection\nclipboard\n"},          // it failed
    };
    // Bytes a shell would act on, accents in UTF-8, a line break.
    const std::string text = "$(touch hacked) `id`; 'q' \"r\" | árvíztűrő\ntükörfúrógép";
    for (const clipboard_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wayland << "|" << c.x11 << " " << c.wl_copy << c.xclip);
        test::scratch_dir folder;
        if (c.wl_copy) stand_in(folder.path(), "wl-copy", c.status);
        if (c.xclip) stand_in(folder.path(), "xclip", c.status);
        const scoped_variable path("PATH", folder.path().string());
        const scoped_variable wayland("WAYLAND_DISPLAY", c.wayland);
        const scoped_variable x11("DISPLAY", c.x11);
        EXPECT_EQ(copy_to_clipboard(text), c.copied);
        for (const char* program : {"wl-copy", "xclip"}) {
            const std::filesystem::path log = folder.path() / program;
            const bool ran = std::string(c.ran) == program;
            ASSERT_EQ(std::filesystem::exists(log.string() + ".text"), ran) << program;
            if (!ran) continue;
            EXPECT_EQ(test::read_file(log.string() + ".text"), text);
            EXPECT_EQ(test::read_file(log.string() + ".args"), std::string(c.arguments).empty() ? "\n" : c.arguments);
        }
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "hacked"));
    }
}

TEST(Clipboard, AProgramThatReadsNothingDoesNotEndTheCaller) {
    test::scratch_dir folder;
    stand_in(folder.path(), "xclip", 0, false);
    const scoped_variable path("PATH", folder.path().string());
    const scoped_variable wayland("WAYLAND_DISPLAY", "");
    const scoped_variable x11("DISPLAY", ":0");
    // More than a pipe holds: the write meets a closed pipe.
    EXPECT_FALSE(copy_to_clipboard(std::string(1 << 20, 'x')));
}

#else

TEST(Clipboard, TheSystemsClipboardHoldsTheText) {
    const std::string text = "árvíztűrő tükörfúrógép";
    ASSERT_TRUE(copy_to_clipboard(text));
    ASSERT_TRUE(OpenClipboard(nullptr));
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    const std::wstring held(static_cast<const wchar_t*>(GlobalLock(data)));
    GlobalUnlock(data);
    CloseClipboard();
    EXPECT_EQ(held, L"árvíztűrő tükörfúrógép");
}

#endif

}  // namespace
}  // namespace velkor::platform
