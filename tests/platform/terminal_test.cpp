// The terminal's signals, in a child process each: a caught interrupt must
// leave the process running and be seen, and a terminal that went away must
// be noticed.
#include "platform/terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace velkor::platform {
namespace {

TEST(Terminal, InterruptsAreCaughtAndSeen) {
    std::vector<int> signals = {SIGINT, SIGTERM};
#ifndef _WIN32
    signals.push_back(SIGHUP);
#endif
    for (const int signal_number : signals) {
        EXPECT_EXIT(
            {
                catch_interrupts();
                const bool before = interrupted();
                std::raise(signal_number);
                std::exit(!before && interrupted() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << signal_number;
    }
}

TEST(Terminal, SignalsStartedIgnoredStayIgnored) {
    // nohup ignores the hang-up, a shell's background job the interrupt.
    const int signal_number = SIGINT;
    EXPECT_EXIT(
        {
            std::signal(signal_number, SIG_IGN);
            catch_interrupts();
            std::raise(signal_number);
            std::exit(interrupted() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

#ifndef _WIN32
TEST(Terminal, AnInputThatHungUpIsGone) {
    EXPECT_EXIT(
        {
            int ends[2];
            if (pipe(ends) != 0 || dup2(ends[0], STDIN_FILENO) < 0) std::exit(2);
            const bool open = terminal_gone();
            close(ends[1]);  // the other side went away
            std::exit(!open && terminal_gone() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace velkor::platform
