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

TEST(Banner, IsFiftySevenCharacters)
{
    ShortString banner = Banner();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(banner.text), banner.length), ExpectedBanner());
    EXPECT_EQ(banner.length, 57);
}

}  // namespace
