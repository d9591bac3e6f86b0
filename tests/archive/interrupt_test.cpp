// Ctrl-C, a termination request and a hang-up in the middle of A, in a
// child process each (the program catches them as velkor-arc does): the
// command ends with "Megszakítva!", its temporary file removed and the old
// archive as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/terminal.h"
#include "platform/w1250.h"
#include "tests/archive/arc_test_support.h"
#include "tests/support/watched_files.h"

namespace velkor::test {
namespace {

// The system's files; the second read of the file named sends the process
// the signal, as a user would in the middle of its compression.
class signal_while_reading final : public watched_files {
public:
    signal_while_reading(std::string name, int signal_number)
        : watched_files({std::move(name)}), signal_(signal_number) {}

    bool read(platform::file_handle file, void* buffer, std::uint32_t count, std::uint32_t* done) override {
        if (watched(file) >= 0 && reads_.fetch_add(1) + 1 == 2) std::raise(signal_);
        return below_.read(file, buffer, count, done);
    }

private:
    const int signal_;
    std::atomic<int> reads_{0};
};

class ArcInterrupt : public ::testing::Test, public arc_fixture {};

// The checks of a child process, each failure said on standard error; the
// child exits with status().
class child_checks {
public:
    void operator()(bool ok, const char* what) {
        if (!ok) std::fprintf(stderr, "%s\n", what);
        failures_ += ok ? 0 : 1;
    }
    int status() const { return failures_ == 0 ? 0 : 1; }

private:
    int failures_ = 0;
};

// The signals a user can send: Windows has no hang-up.
std::vector<int> user_signals() {
    std::vector<int> signals = {SIGINT, SIGTERM};
#ifndef _WIN32
    signals.push_back(SIGHUP);
#endif
    return signals;
}

// 0 when the command ended as it should; the failures go to standard error.
int interrupted_add(arc_fixture& arc, int signal_number, unsigned threads) {
    write_file(arc.file("old.txt"), "old");
    // Large enough for several reads of 32 KiB.
    write_file(arc.file("one.txt"), text_bytes(400000));
    write_file(arc.file("two.txt"), random_bytes(100000, 5));
    if (arc.run({"a", "a.arc", "old.txt"}) != 1) return 2;
    const std::string old = read_file(arc.file("a.arc"));
    platform::catch_interrupts();
    signal_while_reading user("one.txt", signal_number);
    int result;
    {
        platform::scoped_file_system use(user);
        result = arc.run({"a", "a.arc", "two.txt", "one.txt"}, {nullptr, threads, &arc_fixture::messages()});
    }
    child_checks check;
    check(platform::interrupted(), "the interrupt was not caught");
    check(result == 0, "the command ran to its end");
    check(arc.last_error() == "Megszakítva!"_w1250, "not Megszakítva!");
    check(read_file(arc.file("a.arc")) == old, "the old archive changed");
    check(!temp_files_left(arc.dir().path()), "a temporary file is left");
    return check.status();
}

TEST_F(ArcInterrupt, EndsTheCommandAndKeepsTheOldArchive) {
    for (const int signal_number : user_signals())
        for (unsigned threads : {1u, 4u})
            EXPECT_EXIT(std::exit(interrupted_add(*this, signal_number, threads)), testing::ExitedWithCode(0), "")
                << signal_number << ", " << threads << " threads";
}

// The system's files; the signal comes while the new archive is put in
// place: when the temporary archive is closed (the first step of a move),
// or at the first write to the archive itself (the copy over an archive
// with hard links).
class signal_in_commit final : public watched_files {
public:
    signal_in_commit(std::string name, int signal_number, bool at_write)
        : watched_files({std::move(name)}), signal_(signal_number), at_write_(at_write) {}

    bool write(platform::file_handle file, const void* buffer, std::uint32_t count, std::uint32_t* done) override {
        if (at_write_ && watched(file) >= 0) send();
        return below_.write(file, buffer, count, done);
    }
    bool close(platform::file_handle file) override {
        if (!at_write_ && watched(file) >= 0) send();
        return watched_files::close(file);
    }
    bool sent() const { return sent_; }

private:
    void send() {
        if (!sent_.exchange(true)) std::raise(signal_);
    }

    const int signal_;
    const bool at_write_;
    std::atomic<bool> sent_{false};
};

// 0 when a command interrupted in its commit finished it and ended as done.
int interrupted_commit(arc_fixture& arc, int signal_number, bool hard_linked) {
    std::filesystem::remove(arc.file("a.arc"));
    std::filesystem::remove(arc.file("hard.arc"));
    write_file(arc.file("old.txt"), "old");
    write_file(arc.file("new.txt"), text_bytes(50000));
    if (arc.run({"a", "a.arc", "old.txt"}) != 1) return 2;
    if (hard_linked) std::filesystem::create_hard_link(arc.file("a.arc"), arc.file("hard.arc"));
    platform::catch_interrupts();
    signal_in_commit user(hard_linked ? "a.arc" : ".tmp", signal_number, hard_linked);
    int result;
    {
        platform::scoped_file_system use(user);
        result = arc.run({"a", "a.arc", "new.txt"});
    }
    std::vector<std::string> names;
    arc_list(arc.file("a.arc").c_str(), {}, [&](const arc_header& h) { names.emplace_back(h.name); });
    child_checks check;
    check(user.sent(), "no signal was sent in the commit");
    check(result == 1 && arc.errors().empty(), "the commit did not finish");
    check(names == std::vector<std::string>{"new.txt", "old.txt"}, "not the new archive");
    check(!platform::interrupted(), "the interrupt still counts after the commit finished");
    check(!temp_files_left(arc.dir().path()), "a temporary file is left");
    return check.status();
}

TEST_F(ArcInterrupt, ASignalInTheCommitWaitsUntilTheNewArchiveIsThere) {
    for (const int signal_number : user_signals())
        for (const bool hard_linked : {false, true})
            EXPECT_EXIT(std::exit(interrupted_commit(*this, signal_number, hard_linked)), testing::ExitedWithCode(0),
                        "")
                << signal_number << (hard_linked ? ", in place" : ", moved");
}

}  // namespace
}  // namespace velkor::test
