#include "platform/terminal.h"

#include <io.h>
#include <windows.h>

#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <initializer_list>

namespace velkor::platform {
namespace {

// The signal caught (0: none); the runtime calls the handler on a thread
// of its own.
std::atomic<int> interrupt_seen{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The C runtime resets a handler to the default before it calls it.
extern "C" void on_interrupt(int signal_number) {
    interrupt_seen = signal_number;
    std::signal(signal_number, on_interrupt);
}

}  // namespace

bool standard_streams_are_terminal() { return _isatty(_fileno(stdin)) && _isatty(_fileno(stdout)); }

bool standard_input_is_terminal() { return _isatty(_fileno(stdin)) != 0; }

bool standard_error_is_terminal() { return _isatty(_fileno(stderr)) != 0; }

// Windows has no hang-up signal; closing the console ends the process.
void catch_interrupts() {
    // One that the program was started to ignore stays ignored.
    for (const int signal_number : {SIGINT, SIGTERM})
        if (std::signal(signal_number, on_interrupt) == SIG_IGN) std::signal(signal_number, SIG_IGN);
}

bool interrupted() { return interrupt_seen != 0; }

// A program that catches interrupts has them only noted meanwhile; one that
// does not would end at Ctrl-C, which the console is told to ignore.
interrupts_held::interrupts_held() : caught_before_(interrupt_seen) {
    saved_[0] = SetConsoleCtrlHandler(nullptr, TRUE) ? 1 : 0;
}

interrupts_held::~interrupts_held() {
    if (saved_[0]) SetConsoleCtrlHandler(nullptr, FALSE);
    if (done_) interrupt_seen = caught_before_;
}

// As the console ends a program on Ctrl-C.
void end_as_interrupted() { ExitProcess(STATUS_CONTROL_C_EXIT); }

bool terminal_gone() { return false; }

void use_user_locale() { std::setlocale(LC_ALL, ""); }

bool user_locale_is_utf8() { return GetConsoleOutputCP() == CP_UTF8; }

}  // namespace velkor::platform
