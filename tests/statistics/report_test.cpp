// The report file, byte for byte.
#include <gtest/gtest.h>
#include <stdint.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "statistics/driver_stats.h"
#include "statistics/report.h"
#include "tests/statistics/expected_report.h"
#include "tests/statistics/stats_block.h"
#include "tests/support/files.h"
#include "tests/support/headless_run.h"
#include "tests/support/screen_text.h"

using namespace zuv;

namespace {

// Two minutes: 2184 ticks of the 1092-tick minute.
const uint16_t kStartLow = 1000;
const uint8_t kStartHigh = 5;
const uint16_t kNowLow = 3184;

KeyCounts NoKeys() { KeyCounts c; c.fill(0); return c; }

KeyCounts OneKey()
{
    KeyCounts c = NoKeys();
    c[57] = 123;
    return c;
}

KeyCounts TwoKeys()
{
    KeyCounts c = NoKeys();
    c[85] = 9;
    c[70] = 255;
    return c;
}

// Every key pressed, 1234 presses in all.
KeyCounts EveryKey()
{
    KeyCounts c;
    c.fill(1);
    c[70] = 255;
    c[1] = c[2] = c[3] = 255;
    c[4] = 131;
    return c;
}

std::string WriteReportIn(const std::string& folder, const KeyCounts& counts)
{
    HeadlessResult r = RunHeadless(
        [&] {
            if (chdir(folder.c_str()) != 0) _exit(126);
            HeadlessSetDriverBlock(StatsBlock(counts, kStartLow, kStartHigh));
            HeadlessSetTicks(kNowLow, kStartHigh);
        },
        [] {
            BuildTally();
            RankTallies();
            WriteReport(kReportFileName);
        });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "");
    return ReadFileBytes(folder + "/zuvstat.prn");
}

std::vector<std::string> SplitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    EXPECT_EQ(at, bytes.size()) << "every line ends with CR LF";
    return lines;
}

TEST(Report, NoKeyGivesEightLinesAndARateOfZero)
{
    EXPECT_EQ(SplitLines(WriteReportIn(MakeTempFolder(), NoKeys())), ExpectedReport("nothing-counted"));
}

TEST(Report, OneKeyHasItsRowAndNoSeparator)
{
    EXPECT_EQ(SplitLines(WriteReportIn(MakeTempFolder(), OneKey())), ExpectedReport("space-only"));
}

TEST(Report, TwoKeysInRankedOrderWithOneSeparatorAndTheNamelessKey)
{
    EXPECT_EQ(SplitLines(WriteReportIn(MakeTempFolder(), TwoKeys())), ExpectedReport("scroll-lock-and-nameless"));
}

// Every key's name, in the ranked order of EveryKey: the four keys with 255
// presses by scan code, then the one with 131, then the rest by scan code.
TEST(Report, EveryKeyGives183LinesWithEveryName)
{
    std::vector<std::string> expected = ExpectedReport("every-key");
    ASSERT_EQ(expected.size(), 183u);
    std::vector<std::string> lines = SplitLines(WriteReportIn(MakeTempFolder(), EveryKey()));
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

// 2026-12-31T08:00:00Z.
const uint64_t kWholeStart = 1798704000;

std::string WriteWholeReportIn(const std::string& folder, const std::vector<uint8_t>& object, uint64_t seconds)
{
    HeadlessResult r = RunHeadless(
        [&] {
            if (chdir(folder.c_str()) != 0) _exit(126);
            HeadlessSetDriverBlock(object);
            HeadlessSetTicks(kNowLow, kStartHigh);
            HeadlessSetUtcSeconds(kWholeStart + seconds);
        },
        [] {
            BuildTally();
            RankTallies();
            WriteReport(kReportFileName);
        });
    EXPECT_EQ(r.exitCode, 0);
    return ReadFileBytes(folder + "/zuvstat.prn");
}

struct WholeCase {
    const char* report;
    std::vector<std::pair<int, uint32_t>> counts;  // scan code, whole count
    uint64_t seconds;                              // since the start
};

WholeKeyCounts WholeCounts(const WholeCase& c)
{
    WholeKeyCounts counts{};
    for (const auto& [scan, count] : c.counts) counts[scan] = count;
    return counts;
}

// The total, the ranking and the rate from the real start, the count column
// as wide as its longest count and no wider than the five the block needs.
TEST(WholeReport, CountsPast255AndPast99999AndSaturated)
{
    const WholeCase cases[] = {
        {"whole-counts-past-255", {{57, 300}, {18, 256}, {30, 255}}, 600},
        {"whole-counts-past-99999", {{28, 1}, {18, 99999}, {57, 100000}}, 3600},
        {"whole-counts-saturated", {{1, 7}, {88, 4294967295u}, {57, 4294967295u}}, 86400},
    };
    for (const WholeCase& c : cases) {
        std::vector<uint8_t> object = WholeObject(WholeCounts(c), kWholeStart, kStartLow, kStartHigh);
        EXPECT_EQ(SplitLines(WriteWholeReportIn(MakeTempFolder(), object, c.seconds)), ExpectedReport(c.report))
            << c.report;
    }
}

// No time since the start, or a start after now (a clock set back): every
// press counts as within the minute, as the block's rate has it.
TEST(WholeReport, RateWithoutTimeIsTheTotal)
{
    WholeKeyCounts counts{};
    counts[57] = 1000;
    for (uint64_t start : {kWholeStart, kWholeStart + 100}) {
        std::vector<uint8_t> object = WholeObject(counts, start);
        EXPECT_EQ(SplitLines(WriteWholeReportIn(MakeTempFolder(), object, 0)), ExpectedReport("whole-counts-no-time"))
            << start;
    }
}

// Without the mark and version 1 the object holds the block alone, and the
// report is the block's, as it always was.
TEST(WholeReport, ObjectWithoutWholeCountsGivesTheBlocksReport)
{
    WholeKeyCounts counts{};
    counts[85] = 9;
    counts[70] = 100000;  // the block's counter stops at 255
    std::vector<uint8_t> object = WholeObject(counts, kWholeStart, kStartLow, kStartHigh);
    object[256] = 'X';
    EXPECT_EQ(SplitLines(WriteWholeReportIn(MakeTempFolder(), object, 120)),
              ExpectedReport("scroll-lock-and-nameless"));
    object = WholeObject(counts, kWholeStart, kStartLow, kStartHigh, 2);
    EXPECT_EQ(SplitLines(WriteWholeReportIn(MakeTempFolder(), object, 120)),
              ExpectedReport("scroll-lock-and-nameless"));
}

TEST(Banner, IsFiftySevenCharacters)
{
    ShortString banner = Banner();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(banner.text), banner.length), ExpectedBanner());
    EXPECT_EQ(banner.length, 57);
}

}  // namespace
