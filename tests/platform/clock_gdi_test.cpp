#include <gtest/gtest.h>

#include <ctime>

#include "platform/clock.h"
#include "platform/gdi.h"

namespace velkor::platform {
namespace {

TEST(Clock, LocalTimeAgreesWithTheCLibrary) {
    const local_time before = local_now();
    const std::time_t now = std::time(nullptr);
    const std::tm c = *std::localtime(&now);
    const local_time t = local_now();
    for (const local_time& x : {before, t}) {
        EXPECT_GE(x.year, 2000);
        EXPECT_TRUE(x.month >= 1 && x.month <= 12);
        EXPECT_TRUE(x.day >= 1 && x.day <= 31);
        EXPECT_TRUE(x.hour >= 0 && x.hour <= 23);
        EXPECT_TRUE(x.minute >= 0 && x.minute <= 59);
        EXPECT_TRUE(x.second >= 0 && x.second <= 59);
        EXPECT_TRUE(x.millisecond >= 0 && x.millisecond <= 999);
    }
    // The same local day and hour as the C library sees, unless one of the
    // reads fell on the other side of an hour.
    const auto same_hour = [&](const local_time& x) {
        return x.year == c.tm_year + 1900 && x.month == c.tm_mon + 1 && x.day == c.tm_mday && x.hour == c.tm_hour;
    };
    EXPECT_TRUE(same_hour(before) || same_hour(t));
}

TEST(Gdi, ReleasingHandles) {
    EXPECT_EQ(delete_gdi_object(nullptr), 0);
    int not_an_object = 0;
#ifdef _WIN32
    // DeleteObject refuses what is not a GDI object.
    EXPECT_EQ(delete_gdi_object(&not_an_object), 0);
#else
    // No GDI objects here: there is nothing to release, and nothing fails.
    EXPECT_EQ(delete_gdi_object(&not_an_object), 1);
#endif
}

}  // namespace
}  // namespace velkor::platform
