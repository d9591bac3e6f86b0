// The commands that change an archive, with a failure at each single call of
// the file services in turn: either the command reports its error and the old
// archive is byte for byte as it was, or it succeeds with the archive it is
// to make (a file whose open failed is then left out, as a missing one is).
// Never a temporary file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "archive/arc_format.h"
#include "archive/testing.h"
#include "platform/w1250.h"
#include "tests/archive/arc_test_support.h"
#include "tests/support/file_faults.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;
using platform::faulty_file_system;

struct command_case {
    const char* what;
    std::vector<std::string> args;    // after the program name; the archive is a.arc
    std::vector<std::string> inputs;  // the files the command reads
    bool hard_linked = false;         // a.arc has a second name, so it is rewritten in place
};

const command_case cases[] = {
    {"a", {"a", "a.arc", "four.txt", "one.txt", "big.txt", "noise.bin"}, {"four.txt", "one.txt", "big.txt", "noise.bin"}},
    {"r", {"r", "a.arc", "*"}, {"one.txt", "two.bin", "three.txt"}},
    {"d", {"d", "a.arc", "two.bin"}, {}},
    {"a, hard-linked", {"a", "a.arc", "four.txt", "one.txt"}, {"four.txt", "one.txt"}, true},
    {"d, hard-linked", {"d", "a.arc", "two.bin"}, {}, true},
};

class ArcFaults : public ::testing::Test, public arc_fixture {
protected:
    void SetUp() override {
        arc_set_fixed_time(&fixed_stamp());
        write_file(file("one.txt"), text_bytes(3000));
        write_file(file("two.bin"), random_bytes(2000, 1));
        write_file(file("three.txt"), text_bytes(20000));
        ASSERT_EQ(run({"a", "a.arc", "one.txt", "two.bin", "three.txt"}, {nullptr, 1}), 1);
        old_ = read_file(file("a.arc"));
        // What the commands read now differs from what the archive holds.
        write_file(file("one.txt"), text_bytes(3500));
        write_file(file("two.bin"), random_bytes(2500, 2));
        write_file(file("three.txt"), "three, shorter");
        write_file(file("four.txt"), text_bytes(100));
        write_file(file("big.txt"), text_bytes(70000) + random_bytes(3000, 3));
        write_file(file("noise.bin"), random_bytes(5000, 4));
    }

    // The archive the command makes from the old one, with the file
    // `missing` (if any) taken away for the while.
    std::string outcome(const command_case& c, const arc_options& options, const std::string& missing = "") {
        write_file(file("a.arc"), old_);
        if (!missing.empty()) fs::rename(file(missing), file(missing + ".away"));
        run(c.args, options);
        if (!missing.empty()) fs::rename(file(missing + ".away"), file(missing));
        return read_file(file("a.arc"));
    }

    std::string old_;
};

TEST_F(ArcFaults, AFailureAtAnyFileCallLosesNothing) {
    using countdown = faulty_file_system::countdown;
    const struct {
        const char* name;
        countdown faulty_file_system::*kind;
    } kinds[] = {
        {"open", &faulty_file_system::opens},   {"read", &faulty_file_system::reads},
        {"write", &faulty_file_system::writes}, {"seek", &faulty_file_system::seeks},
        {"close", &faulty_file_system::closes},
    };
    for (const command_case& c : cases) {
        std::error_code no_link;
        fs::remove(file("hard.arc"), no_link);
        if (c.hard_linked) fs::create_hard_link(file("a.arc"), file("hard.arc"));
        for (unsigned threads : {1u, 4u}) {
            const arc_options options{nullptr, threads, &messages()};
            const std::string made = outcome(c, options);
            ASSERT_NE(made, old_) << c.what;
            std::set<std::string> without_one_input;
            for (const std::string& input : c.inputs) without_one_input.insert(outcome(c, options, input));

            // How many calls of each kind the command makes.
            faulty_file_system counting;
            write_file(file("a.arc"), old_);
            {
                platform::scoped_file_system use(counting);
                ASSERT_EQ(run(c.args, options), 1);
            }
            for (const auto& k : kinds) {
                const int calls = (counting.*k.kind).calls;
                for (int n = 1; n <= calls; ++n) {
                    SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(threads) + " threads, " + k.name +
                                 " " + std::to_string(n) + " of " + std::to_string(calls));
                    write_file(file("a.arc"), old_);
                    errors_clear();
                    faulty_file_system faults;
                    (faults.*k.kind).fail_at = n;
                    int result;
                    {
                        platform::scoped_file_system use(faults);
                        result = run(c.args, options);
                    }
                    const std::string after = read_file(file("a.arc"));
                    EXPECT_FALSE(temp_files_left(dir().path()));
                    if (c.hard_linked) {
                        EXPECT_TRUE(read_file(file("hard.arc")) == after);
                    }
                    if (result == 0) {
                        ASSERT_EQ(errors().size(), 1u);
                        EXPECT_EQ(errors()[0].substr(0, errors()[0].find('|')), "Tömörítő hiba!"_w1250);
                        EXPECT_TRUE(after == old_);
                    } else {
                        EXPECT_TRUE(errors().empty());
                        const bool left_out = k.kind == &faulty_file_system::opens && faults.opens.failures == 1 &&
                                              without_one_input.count(after) == 1;
                        EXPECT_TRUE(after == made || left_out);
                    }
                }
            }
        }
    }
}

// X over files of the members' names, with a failure at each file call in
// turn: every file is then either the member, whole, or as it was, never a
// part; a member not written is named, or the command reports its error.
TEST_F(ArcFaults, AFailureWhileExtractingLeavesEachFileWholeOrAsItWas) {
    using countdown = faulty_file_system::countdown;
    countdown faulty_file_system::*const kinds[] = {&faulty_file_system::opens, &faulty_file_system::reads,
                                                    &faulty_file_system::writes, &faulty_file_system::seeks,
                                                    &faulty_file_system::closes};
    const std::vector<std::string> names{"one.txt", "two.bin", "three.txt"};
    const std::vector<std::string> members{text_bytes(3000), random_bytes(2000, 1), text_bytes(20000)};
    std::vector<std::string> before;
    for (const std::string& name : names) before.push_back(read_file(file(name)));
    faulty_file_system counting;
    {
        platform::scoped_file_system use(counting);
        ASSERT_EQ(run({"x", "a.arc", "*"}), 1);
    }
    for (const auto kind : kinds) {
        const int calls = (counting.*kind).calls;
        for (int n = 1; n <= calls; ++n) {
            SCOPED_TRACE(std::to_string(n) + " of " + std::to_string(calls));
            for (std::size_t i = 0; i < names.size(); ++i) write_file(file(names[i]), before[i]);
            messages().clear();
            errors_clear();
            faulty_file_system faults;
            (faults.*kind).fail_at = n;
            int result;
            {
                platform::scoped_file_system use(faults);
                result = run({"x", "a.arc", "*"});
            }
            bool all_out = true;
            for (std::size_t i = 0; i < names.size(); ++i) {
                const std::string now = read_file(file(names[i]));
                EXPECT_TRUE(now == members[i] || now == before[i]) << names[i];
                all_out = all_out && now == members[i];
            }
            EXPECT_FALSE(temp_files_left(dir().path()));
            EXPECT_TRUE(all_out || result == 0 || !notices().empty());
            EXPECT_EQ(errors().size(), result == 0 ? 1u : 0u);
        }
    }
}

}  // namespace
}  // namespace velkor::test
