// Ctrl-C, a termination request and a hang-up in the middle of A, in a
// child process each (the program catches them as velkor-arc does): the
// command ends with "Megszakítva!", its temporary file removed and the old
// archive as it was.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/terminal.h"
#include "platform/w1250.h"
#include "tests/archive/arc_test_support.h"

namespace velkor::test {
namespace {

// The system's files; the second read of the file named sends the process
// the signal, as a user would in the middle of its compression.
class signal_while_reading final : public platform::file_system {
public:
    signal_while_reading(std::string name, int signal_number) : name_(std::move(name)), signal_(signal_number) {}

    platform::file_handle open(const char* path, std::uint32_t access, std::uint32_t share,
                               std::uint32_t disposition, std::uint32_t flags) override {
        platform::file_handle h = below_.open(path, access, share, disposition, flags);
        const std::string p = path;
        if (h && p.size() >= name_.size() && p.compare(p.size() - name_.size(), name_.size(), name_) == 0) {
            const std::lock_guard<std::mutex> lock(mutex_);
            watched_.insert(h);
        }
        return h;
    }
    bool close(platform::file_handle file) override {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            watched_.erase(file);
        }
        return below_.close(file);
    }
    bool read(platform::file_handle file, void* buffer, std::uint32_t count, std::uint32_t* done) override {
        bool now = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            now = watched_.count(file) != 0 && ++reads_ == 2;
        }
        if (now) std::raise(signal_);
        return below_.read(file, buffer, count, done);
    }
    bool write(platform::file_handle file, const void* buffer, std::uint32_t count, std::uint32_t* done) override {
        return below_.write(file, buffer, count, done);
    }
    std::uint32_t seek(platform::file_handle file, std::int32_t distance, std::uint32_t method) override {
        return below_.seek(file, distance, method);
    }
    std::uint32_t size(platform::file_handle file) override { return below_.size(file); }
    bool lock(platform::file_handle file, std::uint64_t offset, std::uint64_t length) override {
        return below_.lock(file, offset, length);
    }
    bool unlock(platform::file_handle file, std::uint64_t offset, std::uint64_t length) override {
        return below_.unlock(file, offset, length);
    }
    bool information(platform::file_handle file, platform::file_information* info) override {
        return below_.information(file, info);
    }
    std::uint32_t type(platform::file_handle file) override { return below_.type(file); }

private:
    platform::file_system& below_ = platform::system_file_system();
    const std::string name_;
    const int signal_;
    std::mutex mutex_;
    std::set<platform::file_handle> watched_;
    int reads_ = 0;
};

class ArcInterrupt : public ::testing::Test, public arc_fixture {};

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
    int failures = 0;
    const auto check = [&](bool ok, const char* what) {
        if (!ok) std::fprintf(stderr, "%s\n", what);
        failures += ok ? 0 : 1;
    };
    check(platform::interrupted(), "the interrupt was not caught");
    check(result == 0, "the command ran to its end");
    check(arc.last_error() == "Megszakítva!"_w1250, "not Megszakítva!");
    check(read_file(arc.file("a.arc")) == old, "the old archive changed");
    check(!temp_files_left(arc.dir().path()), "a temporary file is left");
    return failures == 0 ? 0 : 1;
}

TEST_F(ArcInterrupt, EndsTheCommandAndKeepsTheOldArchive) {
    std::vector<int> signals = {SIGINT, SIGTERM};
#ifndef _WIN32
    signals.push_back(SIGHUP);
#endif
    for (const int signal_number : signals)
        for (unsigned threads : {1u, 4u})
            EXPECT_EXIT(std::exit(interrupted_add(*this, signal_number, threads)), testing::ExitedWithCode(0), "")
                << signal_number << ", " << threads << " threads";
}

}  // namespace
}  // namespace velkor::test
