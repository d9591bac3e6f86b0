/*
 * Runs the peer as a child process whose standard input and output are two pipes: commands go down
 * one, answers come back a byte at a time on the other. The pipes struct has a Windows and a POSIX
 * form with the same send, receive and wait, so ask() and end() are written once for both. Only
 * their order ties an answer to its command, so each answer must be read before the next command
 * is sent. Closing the command pipe ends the peer's input loop, which is why wait() closes it
 * first.
 */
#include "tests/platform/peer_process.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace velkor::test {

#ifdef _WIN32

struct peer_process::pipes {
    HANDLE to = nullptr;
    HANDLE from = nullptr;
    PROCESS_INFORMATION process{};

    bool send(const std::string& text) {
        DWORD put = 0;
        return WriteFile(to, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) && put == text.size();
    }
    bool receive(char* c) {
        DWORD got = 0;
        return ReadFile(from, c, 1, &got, nullptr) && got == 1;
    }
    void wait() {
        if (to) CloseHandle(to);
        to = nullptr;
        WaitForSingleObject(process.hProcess, 10000);
    }
    ~pipes() {
        wait();
        if (from) CloseHandle(from);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
};

peer_process::peer_process() : pipes_(new pipes) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE child_in = nullptr, child_out = nullptr;
    if (!CreatePipe(&child_in, &pipes_->to, &inherit, 0) || !CreatePipe(&pipes_->from, &child_out, &inherit, 0)) {
        delete pipes_;
        throw std::runtime_error("no pipes for the peer");
    }
    // Both pipe ends were made inheritable. The parent's own ends must not reach the child:
    // holding a write end of its own input, it would never see that input end.
    SetHandleInformation(pipes_->to, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(pipes_->from, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = child_in;
    start.hStdOutput = child_out;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    char command[] = "\"" VELKOR_FILE_PEER "\"";
    const BOOL started =
        CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &pipes_->process);
    // The child has its own copies now. While the parent kept child_out open, a read after the
    // peer's death would block instead of failing.
    CloseHandle(child_in);
    CloseHandle(child_out);
    if (!started) {
        delete pipes_;
        throw std::runtime_error("the peer did not start: " VELKOR_FILE_PEER);
    }
}

#else

struct peer_process::pipes {
    int to = -1;
    int from = -1;
    pid_t pid = -1;

    bool send(const std::string& text) {
        return ::write(to, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    bool receive(char* c) { return ::read(from, c, 1) == 1; }
    void wait() {
        if (to >= 0) ::close(to);
        to = -1;
        if (pid > 0) waitpid(pid, nullptr, 0);
        // Forgotten once reaped, so that the destructor's wait() after end() does not wait for a
        // process number that may belong to another process.
        pid = -1;
    }
    ~pipes() {
        wait();
        if (from >= 0) ::close(from);
    }
};

peer_process::peer_process() : pipes_(new pipes) {
    signal(SIGPIPE, SIG_IGN);  // a peer that has gone makes ask() answer ""
    int child_in[2], child_out[2];
    if (pipe2(child_in, O_CLOEXEC) != 0 || pipe2(child_out, O_CLOEXEC) != 0) {
        delete pipes_;
        throw std::runtime_error("no pipes for the peer");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made at 0 and 1 lose the close-on-exec flag; the four original descriptors keep
    // it and vanish in the child.
    posix_spawn_file_actions_adddup2(&actions, child_in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, child_out[1], 1);
    char path[] = VELKOR_FILE_PEER;
    char* argv[] = {path, nullptr};
    const int error = posix_spawn(&pipes_->pid, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(child_in[0]);
    ::close(child_out[1]);
    pipes_->to = child_in[1];
    pipes_->from = child_out[0];
    if (error != 0) {
        pipes_->pid = -1;
        delete pipes_;
        throw std::runtime_error("the peer did not start: " VELKOR_FILE_PEER);
    }
}

#endif

peer_process::~peer_process() { delete pipes_; }

std::string peer_process::ask(const std::string& command) {
    if (!pipes_->send(command + "\n")) return "";
    std::string answer;
    // Ends at the line break or when the pipe does; a carriage return before the break is dropped,
    // so both systems give the same "1" or "0".
    for (char c; pipes_->receive(&c) && c != '\n';)
        if (c != '\r') answer += c;
    return answer;
}

void peer_process::end() {
    // No answer is read here, since the peer leaves on "exit" without writing one.
    pipes_->send("exit\n");
    pipes_->wait();
}

}  // namespace velkor::test
