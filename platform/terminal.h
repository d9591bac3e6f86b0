// The terminal a program runs in (the terminal viewer, the command-line
// tools): whether there is one, the user's interrupt, a terminal that went
// away, and the character set the program's output is in.
#pragma once

namespace velkor::platform {

// Whether standard input and standard output are both a terminal.
bool standard_streams_are_terminal();
// Whether standard input is one (a user can be asked).
bool standard_input_is_terminal();
// Whether standard error is one (progress can be shown there).
bool standard_error_is_terminal();

// From now on the terminal's interrupt (Ctrl-C), a termination request and
// a hang-up (those the process was not started to ignore, as nohup does) no
// longer end the process: each sets the flag that interrupted()
// reports, and a wait for input that one of them breaks into returns early
// instead of going on, so the program can restore the terminal and end.
// The flag may be read from any thread.
void catch_interrupts();
bool interrupted();
// Ends the process as the interrupt that was caught would have ended it had
// it not been caught (on POSIX the signal's own action, so that a shell sees
// the signal), once the program has cleaned up after it.
[[noreturn]] void end_as_interrupted();

// Holds the interrupts off a short piece of work that must not be cut in
// two (a new file put in the place of an old one) while the object lives:
// none ends the process, whether the program catches them or not (on POSIX
// they wait blocked on the calling thread, on Windows Ctrl-C is ignored
// for the while). Call done() once the work is over: an interrupt that came
// meanwhile is then forgotten, since what it would have stopped is
// finished, and the program goes on as if none had come. Without done()
// (the work failed) it counts once the hold ends: caught, or ending the
// process as it would have.
class interrupts_held {
public:
    interrupts_held();
    ~interrupts_held();
    interrupts_held(const interrupts_held&) = delete;
    interrupts_held& operator=(const interrupts_held&) = delete;

    void done() { done_ = true; }

private:
    bool done_ = false;
    int caught_before_;  // the caught interrupt when the hold began
    // What the system needs to end the hold (the thread's signal mask).
    alignas(16) unsigned char saved_[128];
};

// Whether the terminal on standard input has gone (it hung up, or reports an
// error) without a hang-up signal; does not wait. On Windows never.
bool terminal_gone();

// Takes the user's locale for characters: the terminal library then writes
// in the terminal's character set and knows the width of each character.
void use_user_locale();
// Whether that character set is UTF-8, so that box-drawing characters can
// be shown.
bool user_locale_is_utf8();

}  // namespace velkor::platform
