/*
 * Hands text to the desktop's clipboard by running a helper program that reads it from standard
 * input. copy_to_clipboard tries wl-copy when WAYLAND_DISPLAY is set, and goes on to xclip when
 * that fails and DISPLAY is set. run_with_input starts the program, writes the text, closes the
 * pipe and waits; success needs both a complete write and exit status 0.
 */
#include "platform/clipboard.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace velkor::platform {
namespace {

constexpr int wait_ms = 1000;

bool is_set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Writes all bytes to the pipe. A program that ended early closes it: the
// write fails instead of raising SIGPIPE, which would end the viewer.
bool write_all(int fd, std::string_view bytes) {
    sigset_t pipe_signal, before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    bool ok = true;
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (!ok) {
        // Take the SIGPIPE that the failed write left pending.
        const timespec none{0, 0};
        while (sigtimedwait(&pipe_signal, nullptr, &none) == SIGPIPE) {
        }
    }
    // Unblocking SIGPIPE while it is still pending would deliver it, so the mask is restored only
    // after the loop above.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return ok;
}

// Waits up to wait_ms for the child; true when it ended with status 0.
bool ended_well(pid_t child) {
    for (int waited = 0; waited <= wait_ms; waited += 10) {
        int status = 0;
        const pid_t r = waitpid(child, &status, WNOHANG);
        if (r == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (r < 0 && errno != EINTR) return false;
        poll(nullptr, 0, 10);
    }
    return false;
}

bool run_with_input(char* const arguments[], std::string_view input) {
    int pipe_ends[2];
    // Close-on-exec keeps the child from inheriting the write end, which would stop it from ever
    // seeing the end of its input; the dup2 copy on standard input stays open.
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // With our own read end closed, a write fails once no reader is left, instead of filling the
    // pipe and blocking.
    close(pipe_ends[0]);
    if (spawned != 0) {
        close(pipe_ends[1]);
        return false;
    }
    const bool written = write_all(pipe_ends[1], input);
    close(pipe_ends[1]);  // the end of the text
    // The wait stands first so that it runs, and collects the child's status, even after a failed
    // write.
    return ended_well(child) && written;
}

}  // namespace

bool copy_to_clipboard(std::string_view utf8_text) {
    if (is_set("WAYLAND_DISPLAY")) {
        char program[] = "wl-copy";
        char* const arguments[] = {program, nullptr};
        if (run_with_input(arguments, utf8_text)) return true;
    }
    if (is_set("DISPLAY")) {
        char program[] = "xclip", selection[] = "-selection", clipboard[] = "clipboard";
        char* const arguments[] = {program, selection, clipboard, nullptr};
        return run_with_input(arguments, utf8_text);
    }
    return false;
}

}  // namespace velkor::platform
