// The progress line a terminal shows: when it is drawn (a fake clock), what
// it says, and how it ends.
#include "archive/line_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace velkor::test {
namespace {

using detail::line_progress;
using namespace std::chrono_literals;

struct drawn_progress {
    std::chrono::steady_clock::time_point now{};
    std::vector<std::string> writes;
    line_progress line{[this](const std::string& text) { writes.push_back(text); }, [this] { return now; }};
};

TEST(ArcProgressLine, IsRedrawnAtMostFourTimesASecondAndEndedWhole) {
    drawn_progress p;
    p.line.begin("big.txt", 5 * 4096);
    p.now += 100ms;
    p.line.step();  // too soon after the beginning
    p.now += 200ms;
    p.line.step();
    p.now += 100ms;
    p.line.step();  // too soon after the last drawing
    p.now += 150ms;
    p.line.step();
    p.line.step();
    p.line.end();
    EXPECT_EQ(p.writes, (std::vector<std::string>{"\rbig.txt  8.0 KiB / 20.0 KiB  40%",
                                                  "\rbig.txt  16.0 KiB / 20.0 KiB  80%",
                                                  "\rbig.txt  20.0 KiB / 20.0 KiB  100%\n"}));

    // A member done at once: its line, whole, in one write; an empty one too.
    p.writes.clear();
    p.line.begin("small.txt", 5);
    p.line.step();
    p.line.end();
    p.line.begin("empty.txt", 0);
    p.line.end();
    EXPECT_EQ(p.writes, (std::vector<std::string>{"\rsmall.txt  5 B / 5 B  100%\n", "\rempty.txt  0 B / 0 B  100%\n"}));
}

TEST(ArcProgressLine, AMessageGetsALineOfItsOwn) {
    drawn_progress p;
    p.line.break_line();  // nothing drawn: nothing to end
    p.line.begin("a.txt", 1 << 20);
    p.now += 300ms;
    p.line.step();
    p.line.break_line();
    p.line.break_line();
    p.now += 300ms;
    p.line.step();
    // A member given up ends its line where it stopped.
    p.line.end();
    EXPECT_EQ(p.writes, (std::vector<std::string>{"\ra.txt  4.0 KiB / 1.0 MiB  0%", "\n", "\ra.txt  8.0 KiB / 1.0 MiB  0%",
                                                  "\ra.txt  8.0 KiB / 1.0 MiB  0%\n"}));
    // Steps outside a member draw nothing.
    p.writes.clear();
    p.now += 1s;
    p.line.step();
    EXPECT_TRUE(p.writes.empty());
}

TEST(ArcProgressLine, ALineFitsEightyColumns) {
    const struct {
        std::string name;
        std::uint64_t done, size;
        std::string line;
    } cases[] = {
        {"a.txt", 1536, 3 << 20, "a.txt  1.5 KiB / 3.0 MiB  0%"},
        {"g.bin", 3ull << 30, 4ull << 30, "g.bin  3.00 GiB / 4.00 GiB  75%"},
        // Control characters escaped, Windows-1250 letters in UTF-8.
        {"\x1b[2J\xe1rv\xedz.txt", 10, 10, "\\x1B[2Járvíz.txt  10 B / 10 B  100%"},
        {std::string(40, 'a') + std::string(40, 'z'), 0, 0,
         std::string(29, 'a') + "..." + std::string(30, 'z') + "  0 B / 0 B  100%"},
    };
    for (const auto& c : cases) {
        const std::string line = line_progress::line_text(c.name, c.done, c.size);
        EXPECT_EQ(line, c.line);
        std::size_t characters = 0;
        for (const char ch : line) characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        EXPECT_LE(characters, line_progress::width) << c.line;
    }
}

}  // namespace
}  // namespace velkor::test
