// Velkor.exe itself: its whole command line, quotes removed, is the document.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/w1250.h"
#include "tests/support/test_support.h"
#include "velkor_version.h"

namespace {

using namespace velkor::literals;

// Each entry starts with only its two strings; the test's start loop fills in the process and its
// search loop the dialog, which stays null until a window is found.
struct started_program {
    std::string command_tail;  // what follows the program's name
    std::string caption;       // what the dialog must show
    PROCESS_INFORMATION process{};
    HWND dialog = nullptr;
};

// Carries the process id into the window enumeration and the match back out; found stays null when
// nothing matches.
struct dialog_search {
    DWORD process_id;
    HWND found;
};

// Returning TRUE goes on to the next window and FALSE stops at the first match. A class name too
// long for the buffer arrives cut to 15 characters, so it cannot pass for the six-character dialog
// class.
BOOL CALLBACK match_dialog(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<dialog_search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char class_name[16] = "";
    GetClassNameA(window, class_name, sizeof class_name);
    if (owner != search->process_id || std::string(class_name) != "#32770" || !IsWindowVisible(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

// The visible dialog of a process, or null.
HWND find_dialog(DWORD process_id) {
    dialog_search search{process_id, nullptr};
    EnumWindows(match_dialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST(velkor_exe_test, CommandLineWithoutQuotesIsTheDocumentAndClosingEndsWithZero) {
    velkor::test::scratch_dir scratch;
    std::filesystem::create_directory(scratch.path() / "My Files");
    const std::string quoted = scratch.file("My Files\\a.xml");
    velkor::test::write_file(quoted, "<?xml version=\"1.0\"?>\n<r>\n<a>1</a>\n</r>\n");

    // The first tail keeps its quotes while the expected caption has none; the empty tail must
    // bring up the usage caption.
    std::vector<started_program> programs = {
        {"\"" + quoted + "\"", quoted},
        {"two words", "two words"},
        {"", "Velkor Szoftver - Használat : Velkor <fájlnév>"_w1250},
    };
    // All at once: each takes a moment to start and to close.
    const std::string directory = scratch.path().string();
    for (started_program& p : programs) {
        // The program's path is quoted because CreateProcessA gets no separate application name
        // and has to find where it ends in the command line.
        std::string command = "\"" VELKOR_EXE "\"";
        if (!p.command_tail.empty()) command += " " + p.command_tail;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        // The scratch directory is the working directory, so a relative path such as "two words"
        // resolves there, where the last checks look.
        ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(),
                                   &startup, &p.process))
            << command;
    }
    for (started_program& p : programs) {
        SCOPED_TRACE(p.command_tail);
        // At most 200 tries with 50 ms between them, so about ten seconds for each dialog.
        for (int tries = 0; tries < 200 && !p.dialog; ++tries) {
            p.dialog = find_dialog(p.process.dwProcessId);
            if (!p.dialog) Sleep(50);
        }
        ASSERT_NE(p.dialog, nullptr);
        char caption[512] = "";
        GetWindowTextA(p.dialog, caption, sizeof caption);
        EXPECT_EQ(caption, p.caption);
        // Posted rather than sent, so the loop goes on to the next dialog without waiting for this
        // one to close.
        PostMessageA(p.dialog, WM_CLOSE, 0, 0);
    }
    for (started_program& p : programs) {
        SCOPED_TRACE(p.command_tail);
        EXPECT_EQ(WaitForSingleObject(p.process.hProcess, 20000), WAIT_OBJECT_0);
        // Starts as 1 so that a failed query cannot look like a clean exit.
        DWORD exit_code = 1;
        GetExitCodeProcess(p.process.hProcess, &exit_code);
        EXPECT_EQ(exit_code, 0u);
        CloseHandle(p.process.hProcess);
        CloseHandle(p.process.hThread);
    }
    // The two words were one path (the caption showed it); opening it, as
    // any path that does not exist, created nothing.
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "two words"));
    // A file "two" would mean that the tail had been split at its space.
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "two"));
}

// The version block holds the project's version: 1, 0, 0, 0 and "1.00" for
// 1.0.0.
TEST(velkor_exe_test, TheVersionBlockIsTheProjectsVersion) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(VELKOR_EXE, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(VELKOR_EXE, 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointer received points into block, which must outlive it.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG takes the low word first, so the major version lands in the high word: 1.0 gives
    // 0x00010000.
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(velkor::version_minor, velkor::version_major)));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, velkor::version_patch)));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    char* text = nullptr;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\FileVersion", reinterpret_cast<void**>(&text),
                               &length));
    char expected[16];
    // The minor version is padded to two digits and the patch left out: 1.5.2 would give "1.05".
    std::snprintf(expected, sizeof expected, "%d.%02d", velkor::version_major, velkor::version_minor);
    EXPECT_STREQ(text, expected);
}

}  // namespace
