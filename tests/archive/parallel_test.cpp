// Commands on several threads: the members of A and R compressed at once give
// the archive, progress and messages of one thread; two commands on two
// archives at once give the bytes of one after the other.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "archive/arc_format.h"
#include "archive/testing.h"
#include "platform/file.h"
#include "platform/w1250.h"
#include "tests/archive/arc_test_support.h"
#include "tests/support/watched_files.h"

namespace velkor::test {
namespace {

// Counts the progress steps, from any thread.
class step_count final : public arc_progress {
public:
    void step() override { ++steps_; }
    int steps() const { return steps_; }

private:
    std::atomic<int> steps_{0};
};

// The system's files, except that reads of one file fail.
class unreadable_file final : public watched_files {
public:
    explicit unreadable_file(std::string name) : watched_files({std::move(name)}) {}

    bool read(platform::file_handle file, void* buffer, std::uint32_t count, std::uint32_t* done) override {
        if (watched(file) >= 0) {
            *done = 0;
            return false;
        }
        return below_.read(file, buffer, count, done);
    }
};

// The system's files, except that the first read of one file waits until
// it is let go, saying when it has begun waiting.
class held_file final : public watched_files {
public:
    explicit held_file(std::string name) : watched_files({std::move(name)}) {}

    void wait_until_held() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return held_; });
    }
    void let_go() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            let_go_ = true;
        }
        changed_.notify_all();
    }

    bool read(platform::file_handle file, void* buffer, std::uint32_t count, std::uint32_t* done) override {
        if (watched(file) >= 0) {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!held_) {
                held_ = true;
                changed_.notify_all();
                changed_.wait(lock, [&] { return let_go_; });
            }
        }
        return below_.read(file, buffer, count, done);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false, let_go_ = false;
};

class ArcThreads : public ::testing::Test, public arc_fixture {
protected:
    void SetUp() override {
        arc_set_fixed_time(&fixed_stamp());
        // Sizes from empty to several windows and buffers; text, random bytes
        // (stored) and a long run.
        for (int i = 0; i < 24; ++i) {
            const std::size_t size = static_cast<std::size_t>(i) * i * 200;
            std::string name = "f";
            name += std::to_string(i);
            name += i % 3 == 1 ? ".bin" : ".txt";
            write_file(file(name), i % 3 == 1 ? random_bytes(size, i) : text_bytes(size + i));
            names_.push_back(name);
        }
        write_file(file("run.txt"), std::string(300000, 'r'));
        names_.push_back("run.txt");
    }

    struct outcome {
        std::string archive;
        int result;
        int steps;
        std::vector<std::string> errors;
        bool operator==(const outcome&) const = default;
    };

    // A on all the files, then R of every member, at the level.
    outcome add_then_replace(unsigned threads, const std::string& archive, int level = 0) {
        step_count steps;
        arc_options options{&steps, threads};
        options.level = level;
        errors_clear();
        std::filesystem::remove(file(archive));
        std::vector<std::string> args{"a", archive};
        args.insert(args.end(), names_.begin(), names_.end());
        int result = run(args, options);
        if (result == 1) result = run({"r", archive, "*"}, options);
        return {read_file(file(archive)), result, steps.steps(), errors()};
    }

    std::vector<std::string> names_;
};

// At the levels, the members cut into segments too (run.txt and big.txt
// are several).
TEST_F(ArcThreads, AnyNumberOfThreadsWritesWhatOneWrites) {
    write_file(file("big.txt"), text_bytes(250000) + random_bytes(5000, 3) + text_bytes(50000));
    names_.push_back("big.txt");
    for (const int level : {0, 1, 9}) {
        const outcome alone = add_then_replace(1, "a.arc", level);
        ASSERT_EQ(alone.result, 1) << level << " " << (alone.errors.empty() ? "" : alone.errors[0]);
        EXPECT_GT(alone.steps, 100) << level;
        const std::vector<unsigned> counts = level == 0 ? std::vector<unsigned>{2, 3, 8, 0} : std::vector<unsigned>{0};
        for (const unsigned threads : counts) {
            const outcome together = add_then_replace(threads, "a.arc", level);
            EXPECT_EQ(together.result, alone.result) << level << " " << threads;
            EXPECT_EQ(together.steps, alone.steps) << level << " " << threads;
            EXPECT_EQ(together.errors, alone.errors) << level << " " << threads;
            EXPECT_TRUE(together.archive == alone.archive) << level << " " << threads;
        }
    }
}

TEST_F(ArcThreads, AFailingMemberStopsAtTheSamePoint) {
    // The read of f12.txt fails: the members before it were compressed and
    // shown, then the error; the old archive stays. At a level too, whose
    // members go through the segments' threads.
    for (const int level : {0, 9}) {
        for (const char* command : {"a", "r"}) {
            std::vector<outcome> seen;
            for (unsigned threads : {1u, 4u}) {
                ASSERT_EQ(add_then_replace(1, "a.arc").result, 1);
                const std::string before = read_file(file("a.arc"));
                std::vector<std::string> args{command, "a.arc"};
                if (command[0] == 'a') args.insert(args.end(), names_.begin(), names_.end());
                else args.push_back("*");
                step_count steps;
                errors_clear();
                unreadable_file faults("f12.txt");
                arc_options options{&steps, threads};
                options.level = level;
                int result;
                {
                    platform::scoped_file_system use(faults);
                    result = run(args, options);
                }
                EXPECT_EQ(result, 0) << command << threads << level;
                // The file that could not be read is named.
                EXPECT_EQ(errors(), std::vector<std::string>{"Tömörítő hiba!|f12.txt: Olvasási hiba!"_w1250})
                    << command << threads << level;
                EXPECT_TRUE(read_file(file("a.arc")) == before) << command << threads << level;
                EXPECT_FALSE(temp_files_left(dir().path()));
                seen.push_back({"", result, steps.steps(), errors()});
            }
            EXPECT_GT(seen[0].steps, 0) << command << level;
            EXPECT_EQ(seen[1], seen[0]) << command << level;
        }
    }
}

TEST_F(ArcThreads, TwoArchivesAtOnceAreTheBytesOfOneAfterTheOther) {
    const outcome first = add_then_replace(1, "first.arc");
    const outcome second = add_then_replace(2, "second.arc");
    ASSERT_EQ(first.result, 1);
    ASSERT_EQ(second.archive, first.archive);
    for (int round = 0; round < 3; ++round) {
        outcome a, b;
        std::thread one([&] { a = add_then_replace(2, "first.arc"); });
        std::thread two([&] { b = add_then_replace(3, "second.arc"); });
        one.join();
        two.join();
        EXPECT_EQ(a.result, 1);
        EXPECT_EQ(b.result, 1);
        EXPECT_EQ(a.steps, first.steps);
        EXPECT_EQ(b.steps, first.steps);
        EXPECT_TRUE(a.archive == first.archive) << round;
        EXPECT_TRUE(b.archive == first.archive) << round;
    }
}

// Two commands that change one archive (here on two threads; the lock is
// the system's, between processes as between handles): the second waits
// until the first has put its archive in place and then adds to that one,
// whether it names the archive as the first does or by another name of its
// file (a hard link, which makes the first rewrite it in place).
TEST_F(ArcThreads, UpdatesOfOneArchiveWaitForEachOther) {
    for (const char* name : {"a.arc", "hard.arc"}) {
        for (const char* second : {"a", "d"}) {
            SCOPED_TRACE(std::string(name) + ", " + second);
            std::filesystem::remove(file("a.arc"));
            std::filesystem::remove(file("hard.arc"));
            ASSERT_EQ(run({"a", "a.arc", "f3.txt", "f4.bin"}), 1);
            if (std::string(name) == "hard.arc") std::filesystem::create_hard_link(file("a.arc"), file("hard.arc"));
            messages().clear();
            held_file slow("f5.txt");
            int first_result = 0, second_result = 0;
            {
                platform::scoped_file_system use(slow);
                std::thread first([&] { first_result = run({"a", "a.arc", "f5.txt"}); });
                slow.wait_until_held();
                std::thread later([&] {
                    second_result = run({second, name, second[0] == 'a' ? "f6.txt" : "f3.txt"});
                    messages().say_over();
                });
                const bool waited = messages().wait_for("várok"_w1250);
                slow.let_go();
                first.join();
                later.join();
                EXPECT_TRUE(waited) << "the second command did not wait";
            }
            EXPECT_EQ(first_result, 1);
            EXPECT_EQ(second_result, 1);
            std::vector<std::string> names;
            arc_list(file(name).c_str(), {}, [&](const arc_header& h) { names.emplace_back(h.name); });
            const std::vector<std::string> expected =
                second[0] == 'a' ? std::vector<std::string>{"f6.txt", "f5.txt", "f3.txt", "f4.bin"}
                                 : std::vector<std::string>{"f5.txt", "f4.bin"};
            EXPECT_EQ(names, expected);
            EXPECT_TRUE(read_file(file("a.arc")) == read_file(file(name)));
            const std::string waited = ": egy másik parancs dolgozik rajta, várok..."_w1250;
            EXPECT_EQ(notices(), std::vector<std::string>{name + waited});
            EXPECT_FALSE(temp_files_left(dir().path()));
        }
    }
}

}  // namespace
}  // namespace velkor::test
