// The tally of the driver's counters, their ranking, the elapsed time and
// the presses per minute.
#include <gtest/gtest.h>
#include <stdint.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "statistics/driver_stats.h"
#include "tests/statistics/stats_block.h"

using namespace zuv;

namespace {

std::vector<uint16_t> RankedScans()
{
    std::vector<uint16_t> scans;
    for (const KeyTally& entry : TallyTable) scans.push_back(entry.scan);
    return scans;
}

std::vector<uint16_t> AllScansExcept(std::vector<uint16_t> first)
{
    std::vector<uint16_t> scans = first;
    for (uint16_t s = 1; s <= 88; ++s)
        if (std::find(first.begin(), first.end(), s) == first.end()) scans.push_back(s);
    return scans;
}

KeyCounts Counts(uint8_t all) { KeyCounts c; c.fill(all); return c; }

KeyCounts SomeKeys()
{
    KeyCounts c = Counts(0);
    c[57] = 7;
    c[2] = 5;
    c[30] = 5;
    return c;
}

struct RankingCase {
    std::string name;
    KeyCounts counts;
    int32_t total;
    std::vector<uint16_t> order;
};

void PrintTo(const RankingCase& c, std::ostream* os) { *os << c.name; }

class Ranking : public ::testing::TestWithParam<RankingCase> {
protected:
    void SetUp() override { HeadlessReset(); }
};

TEST_P(Ranking, TalliesEveryCounterAndRanksByPressesKeepingScanOrderOnTies)
{
    const RankingCase& c = GetParam();
    HeadlessSetDriverBlock(StatsBlock(c.counts, 0, 0));
    ASSERT_TRUE(QueryDriver());
    BuildTally();
    EXPECT_EQ(TotalPresses, c.total);
    for (uint16_t s = 1; s <= 88; ++s) {
        EXPECT_EQ(TallyTable[s - 1].scan, s);
        EXPECT_EQ(TallyTable[s - 1].count, c.counts[s]);
    }
    RankTallies();
    EXPECT_EQ(RankedScans(), c.order);
    for (const KeyTally& entry : TallyTable) EXPECT_EQ(entry.count, c.counts[entry.scan]);
    EXPECT_EQ(TotalPresses, c.total) << "ranking leaves the total";
}

INSTANTIATE_TEST_SUITE_P(Counters, Ranking,
                         ::testing::Values(RankingCase{"AllZero", Counts(0), 0, AllScansExcept({})},
                                           RankingCase{"ThreeKeys", SomeKeys(), 17, AllScansExcept({57, 2, 30})},
                                           RankingCase{"All255", Counts(255), 22440, AllScansExcept({})}),
                         [](const ::testing::TestParamInfo<RankingCase>& info) { return info.param.name; });

TEST(RankingOfMany, MatchesAStableSortByDescendingCount)
{
    HeadlessReset();
    KeyCounts counts;
    for (int s = 0; s <= 88; ++s) counts[s] = static_cast<uint8_t>((s * 53 % 11) * 23);
    counts[88] = 255;
    HeadlessSetDriverBlock(StatsBlock(counts, 0, 0));
    BuildTally();
    RankTallies();
    std::vector<uint16_t> expected = AllScansExcept({});
    std::stable_sort(expected.begin(), expected.end(),
                     [&](uint16_t a, uint16_t b) { return counts[a] > counts[b]; });
    EXPECT_EQ(RankedScans(), expected);
}

TEST(Tally, ReadsTheCountersAtOddOffsetsFiveTo179Only)
{
    HeadlessReset();
    KeyCounts counts;
    for (int s = 0; s <= 88; ++s) counts[s] = static_cast<uint8_t>(s * 3 + 1);
    EXPECT_EQ(KeyCountOffset(1), 5);
    EXPECT_EQ(KeyCountOffset(88), 179);

    HeadlessSetDriverBlock(StatsBlock(counts, 0, 0, 0x00, 180));
    BuildTally();
    std::vector<uint16_t> plain;
    for (const KeyTally& entry : TallyTable) plain.push_back(entry.count);
    int32_t plainTotal = TotalPresses;

    // Offsets 3 and 4, the even offsets between the counters and all past 179.
    HeadlessSetDriverBlock(StatsBlock(counts, 0, 0, 0xE7, 300));
    BuildTally();
    std::vector<uint16_t> filled;
    for (const KeyTally& entry : TallyTable) filled.push_back(entry.count);

    EXPECT_EQ(filled, plain);
    EXPECT_EQ(TotalPresses, plainTotal);
    for (uint16_t s = 1; s <= 88; ++s) EXPECT_EQ(plain[s - 1], counts[s]) << "scan " << s;
}

struct TimeCase {
    std::string name;
    uint16_t startLow;
    uint8_t startHigh;
    uint16_t nowLow;
    uint8_t nowHigh;
    double minutes;
    int32_t total;
    int32_t rate;
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class Rate : public ::testing::TestWithParam<TimeCase> {
protected:
    void SetUp() override { HeadlessReset(); }
};

TEST_P(Rate, CountsMinutesFromTheStartFieldsAndDividesTheTotal)
{
    const TimeCase& c = GetParam();
    HeadlessSetDriverBlock(StatsBlock(Counts(0), c.startLow, c.startHigh));
    HeadlessSetTicks(c.nowLow, c.nowHigh);
    int32_t elapsed = ElapsedMinuteTicks();
    EXPECT_NEAR(static_cast<double>(elapsed) / kTicksPerMinute, c.minutes, 0.00005);
    EXPECT_EQ(PressRate(c.total, elapsed), c.rate);
}

INSTANTIATE_TEST_SUITE_P(
    Times, Rate,
    ::testing::Values(
        TimeCase{"TwoMinutes", 1000, 5, 3184, 5, 2.0, 0, 0},
        TimeCase{"TwoMinutesOf22440", 1000, 5, 3184, 5, 2.0, 22440, 11220},
        // The low word went down by 63000 while the byte above went up.
        TimeCase{"LowWordBelowItsStart", 64000, 5, 1000, 6, 2.3077, 100, 43},
        TimeCase{"HundredInThreeMinutes", 1000, 5, 1000 + 3 * 1092, 5, 3.0, 100, 33},
        // Started 96 ticks before the count wrapped at 1800B0h.
        TimeCase{"PastMidnight", 0x0050, 0x18, 2184 - 0x60, 0, 2.0, 100, 50},
        TimeCase{"PastMidnightFromTheLastTick", 0x00AF, 0x18, 0, 0, 1.0 / 1092, 1, 1092},
        // Start fields that are no time of day: a block of all FFh is 11 of
        // the formula's days (1572656 ticks each) ahead of 0005h:03E8h.
        TimeCase{"StartPastTheLastTickOfADay", 0xFFFF, 0xFF, 1000, 5, 854681.0 / 1092, 22440, 28},
        // One tick past the last of a day: one day added still leaves -1.
        TimeCase{"StartJustPastTheLastTickOfADay", 0x00B1, 0x18, 0, 0, 1572655.0 / 1092, 1, 0},
        TimeCase{"JustBeforeMidnight", 0x0050, 0x18, 0x00AF, 0x18, 95.0 / 1092, 0, 0},
        // All presses within the minute under way.
        TimeCase{"ZeroMinutes", 1000, 5, 1000, 5, 0.0, 17, 17},
        TimeCase{"ZeroMinutesNoPresses", 0, 0, 0, 0, 0.0, 0, 0}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

}  // namespace
