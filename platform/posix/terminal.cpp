#include "platform/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstring>
#include <initializer_list>

namespace velkor::platform {
namespace {

// The signal caught (0: none); lock-free, so a handler may set it and any
// thread read it.
std::atomic<int> interrupt_seen{0};
static_assert(std::atomic<int>::is_always_lock_free);
extern "C" void on_interrupt(int signal_number) { interrupt_seen = signal_number; }

}  // namespace

bool standard_streams_are_terminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

bool standard_input_is_terminal() { return isatty(STDIN_FILENO); }

bool standard_error_is_terminal() { return isatty(STDERR_FILENO); }

void catch_interrupts() {
    // No SA_RESTART: a read that a signal breaks into returns.
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        // One that the program was started to ignore (nohup, a background
        // job of a shell) stays ignored.
        struct sigaction before {};
        if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal_number, &action, nullptr);
    }
}

bool interrupted() { return interrupt_seen != 0; }

interrupts_held::interrupts_held() : caught_before_(interrupt_seen) {
    static_assert(sizeof(sigset_t) <= sizeof saved_);
    sigset_t held;
    sigemptyset(&held);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal_number);
    pthread_sigmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t*>(saved_));
}

interrupts_held::~interrupts_held() {
    // Those that came meanwhile are delivered here, before the mask returns.
    pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(saved_), nullptr);
    if (done_) interrupt_seen = caught_before_;
}

void end_as_interrupted() {
    const int signal_number = interrupt_seen != 0 ? interrupt_seen.load() : SIGINT;
    signal(signal_number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal_number);
    _exit(128 + signal_number);  // should the signal be ignored from outside
}

bool terminal_gone() {
    pollfd terminal{STDIN_FILENO, POLLIN, 0};
    return poll(&terminal, 1, 0) > 0 && (terminal.revents & (POLLHUP | POLLERR | POLLNVAL));
}

void use_user_locale() { std::setlocale(LC_ALL, ""); }

bool user_locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace velkor::platform
