// The BIOS tick count from the time of day.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <string>

#include "platform/posix/ticks.h"

namespace {

const uint64_t kSecond = 1000000;
const uint64_t kDay = 86400 * kSecond;

TEST(Ticks, CountFromMidnight)
{
    struct Case {
        uint64_t microseconds;
        uint32_t ticks;
    };
    // 1800B0h ticks a day: 18.2065 ticks a second.
    const Case cases[] = {
        {0, 0},
        {54925, 0},                    // just under one tick
        {54926, 1},                    // one tick is 54925.5 microseconds
        {kSecond, 18},
        {60 * kSecond, 1092},          // the statistics take 1092 ticks as one minute
        {3600 * kSecond, 65543},       // the low word has wrapped once
        {12 * 3600 * kSecond, 786520},  // half a day
    };
    for (const Case& c : cases) EXPECT_EQ(TicksAtTimeOfDay(c.microseconds), c.ticks) << c.microseconds;
}

// A day is 1800B0h ticks: the count runs up to 1800AFh and starts again at 0.
TEST(Ticks, WrapAtMidnight)
{
    uint32_t highest = 0;
    uint32_t previous = TicksAtTimeOfDay(kDay - kSecond);
    for (uint64_t t = kDay - kSecond; t < kDay; t += 1000) {
        uint32_t ticks = TicksAtTimeOfDay(t);
        EXPECT_TRUE(ticks == previous || ticks == previous + 1) << t;
        if (ticks > highest) highest = ticks;
        previous = ticks;
    }
    EXPECT_EQ(highest, 0x1800AFu);
    EXPECT_EQ(TicksAtTimeOfDay(kDay - 1), 0x1800AFu);
    EXPECT_EQ(TicksAtTimeOfDay(kDay), 0u);  // a leap second
}

// The count follows the local time of day: three hours east of UTC it is
// three hours' ticks (196630) on, midnight or not.
TEST(Ticks, NowIsTheLocalTimeOfDay)
{
    const char* saved = getenv("TZ");
    std::string before = saved != nullptr ? saved : "";
    auto ticksIn = [](const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
        return TicksNow();
    };
    uint32_t utc = ticksIn("UTC0");
    uint32_t east = ticksIn("<+03>-3");
    uint32_t utcAgain = ticksIn("UTC0");
    if (saved != nullptr) {
        setenv("TZ", before.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    uint32_t ahead = (east + 0x1800B0 - utc) % 0x1800B0;
    uint32_t passed = (utcAgain + 0x1800B0 - utc) % 0x1800B0;
    EXPECT_GE(ahead, 196630u - 1) << utc << " " << east;
    EXPECT_LE(ahead, 196630u + 1 + passed) << utc << " " << east;
}

TEST(Ticks, NeverGoBackWithinTheDay)
{
    uint32_t previous = 0;
    for (uint64_t t = 0; t < kDay - kSecond; t += 997 * kSecond / 10) {
        uint32_t ticks = TicksAtTimeOfDay(t);
        EXPECT_GE(ticks, previous) << t;
        previous = ticks;
    }
}

}  // namespace
