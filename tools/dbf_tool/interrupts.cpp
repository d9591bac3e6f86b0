/*
 * Puts in a handler that merely notes the signal, then on destruction restores the former handlers
 * and raises the noted signal again.
 */
#include "tools/dbf_tool/interrupts.h"

#include <csignal>

namespace velkor::dbf_tool {

namespace {

volatile std::sig_atomic_t pending = 0;

extern "C" void note_signal(int signal) { pending = signal; }

}  // namespace

namespace {

// A signal that the process ignores (a background job's Ctrl-C) stays so.
void (*hold(int signal))(int) {
    void (*previous)(int) = std::signal(signal, note_signal);
    if (previous == SIG_IGN) std::signal(signal, SIG_IGN);
    return previous;
}

}  // namespace

interrupts_held::interrupts_held() : previous_interrupt_(hold(SIGINT)), previous_terminate_(hold(SIGTERM)) {}

interrupts_held::~interrupts_held() {
    std::signal(SIGINT, previous_interrupt_ == SIG_ERR ? SIG_DFL : previous_interrupt_);
    std::signal(SIGTERM, previous_terminate_ == SIG_ERR ? SIG_DFL : previous_terminate_);
    // The former handlers are back by now, so the raise reaches them. If several signals came, the
    // last one noted is raised.
    if (const int signal = pending) {
        pending = 0;
        std::raise(signal);
    }
}

}  // namespace velkor::dbf_tool
