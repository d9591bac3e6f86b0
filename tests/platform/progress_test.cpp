// Progress: the percentage rule and the bar, a real progress-bar control on
// the Windows build.
#include "platform/progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velkor::platform {
namespace {

TEST(Progress, PercentOfIsExactAndNeverOverflows) {
    struct Case {
        std::uint64_t done, total;
        int percent;
    };
    const Case cases[] = {
        {0, 0, 100},  // nothing to do is all done
        {7, 0, 100},
        {0, 10, 0},
        {5, 10, 50},
        {999, 1000, 99},
        {10, 10, 100},
        {11, 10, 100},  // a file grew between the passes
        {std::uint64_t{1} << 62, std::uint64_t{1} << 63, 50},
        {UINT64_MAX - 1, UINT64_MAX, 99},
        {UINT64_MAX / 3, UINT64_MAX, 33},
    };
    for (const Case& c : cases) EXPECT_EQ(percent_of(c.done, c.total), c.percent) << c.done << "/" << c.total;
}

TEST(Progress, BarKeepsRangeAndPositionAndTellsTheObserver) {
    // Hidden: showing a window under Wine without a window manager costs
    // seconds; the control is the same.
    progress_bar bar(bar_window::hidden);
    ASSERT_TRUE(bar.valid());
#ifdef _WIN32
    EXPECT_NE(bar.window(), nullptr);  // a real control, read back through PBM_GETPOS
#else
    EXPECT_EQ(bar.window(), nullptr);
#endif
    std::vector<int> seen;
    bar.on_change([&](const progress_bar& b) { seen.push_back(b.position()); });
    bar.set_range(0, 100);
    EXPECT_EQ(bar.low(), 0);
    EXPECT_EQ(bar.high(), 100);
    bar.set_position(42);
    EXPECT_EQ(bar.position(), 42);
    EXPECT_EQ(bar.bar_text(10), "[####      ]  42%");
    bar.set_position(150);  // clamped to the range, as the control does
    EXPECT_EQ(bar.position(), 100);
    EXPECT_EQ(bar.bar_text(4), "[####] 100%");
    bar.set_position(0);
    EXPECT_EQ(bar.bar_text(0), "[]   0%");
    EXPECT_EQ(seen, (std::vector<int>{0, 42, 100, 0}));

    bar.set_range(10, 20);
    bar.set_position(15);
    EXPECT_EQ(bar.position(), 15);
    EXPECT_EQ(bar.bar_text(2), "[# ]  50%");
}

#ifdef _WIN32
TEST(Progress, ReportsToACallersControl) {
    // The caller's control: here the window of another bar.
    progress_bar owner(bar_window::hidden);
    ASSERT_TRUE(owner.valid());
    {
        progress_bar view(owner.window());
        view.set_range(0, 100);
        view.set_position(64);
    }
    EXPECT_TRUE(owner.valid());  // not destroyed with the view
    EXPECT_EQ(owner.position(), 64);
}
#endif

}  // namespace
}  // namespace velkor::platform
