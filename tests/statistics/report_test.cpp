// The report file, byte for byte.
#include <gtest/gtest.h>
#include <stdint.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "statistics/driver_stats.h"
#include "statistics/report.h"
#include "tests/statistics/expected_report.h"
#include "tests/statistics/stats_block.h"
#include "tests/support/headless_run.h"
#include "tests/support/screen_text.h"

using namespace zuv;

namespace {

// Two minutes: 2184 ticks of the 1092-tick minute.
const uint16_t kStartLow = 1000;
const uint8_t kStartHigh = 5;
const uint16_t kNowLow = 3184;

struct ReportCase {
    std::string name;
    KeyCounts counts;
    std::vector<ReportRow> rows;  // in ranked order
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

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

std::vector<ReportRow> EveryKeyRows()
{
    std::vector<ReportRow> rows = {{1, 255}, {2, 255}, {3, 255}, {70, 255}, {4, 131}};
    for (uint16_t s = 5; s <= 88; ++s)
        if (s != 70) rows.push_back({s, 1});
    return rows;
}

long Total(const KeyCounts& counts)
{
    long total = 0;
    for (int s = 1; s <= 88; ++s) total += counts[s];
    return total;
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
            BuildBanner();
            BuildTally();
            RankTallies();
            WriteReport();
        });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "");
    return ReadFileBytes(folder + "/zuvstat.prn");
}

class Report : public ::testing::TestWithParam<ReportCase> {};

TEST_P(Report, IsTheHeadingAndOneTableRowPerPressedKey)
{
    const ReportCase& c = GetParam();
    std::string report = WriteReportIn(MakeTempFolder(), c.counts);
    long total = Total(c.counts);
    std::vector<std::string> lines = ExpectedReportLines(total, total / 2, c.rows);
    EXPECT_EQ(report, JoinedLines(lines));
    EXPECT_EQ(lines.size(), c.rows.empty() ? 8u : 2 * c.rows.size() + 7);
}

INSTANTIATE_TEST_SUITE_P(
    Counters, Report,
    ::testing::Values(ReportCase{"NoKey", NoKeys(), {}}, ReportCase{"OneKey", OneKey(), {{57, 123}}},
                      ReportCase{"TwoKeys", TwoKeys(), {{70, 255}, {85, 9}}},
                      ReportCase{"EveryKey", EveryKey(), EveryKeyRows()}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

std::vector<std::string> SplitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    EXPECT_EQ(at, bytes.size()) << "every line ends with CR LF";
    return lines;
}

const std::string kMargin(29, ' ');

TEST(ReportLines, NoKeyGivesEightLinesAndARateOfZero)
{
    std::vector<std::string> lines = SplitLines(WriteReportIn(MakeTempFolder(), NoKeys()));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], std::string(11, ' ') + kExpectedBanner);
    EXPECT_EQ(lines[2], kMargin + "Всего нажато клавиш: 0");
    EXPECT_EQ(lines[4], Centred("Средняя интенсивность нажатий: 0 в мин."));
    EXPECT_EQ(lines[6], kMargin + "╔════════════╦═══════╗");
    EXPECT_EQ(lines[7], kMargin + "╚════════════╩═══════╝");
}

TEST(ReportLines, RowOfOneKeyHasNoSeparator)
{
    std::vector<std::string> lines = SplitLines(WriteReportIn(MakeTempFolder(), OneKey()));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[7], kMargin + "║ Space" + std::string(6, ' ') + "║   123 ║");
    EXPECT_EQ(lines[4], Centred("Средняя интенсивность нажатий: 61 в мин."));
}

TEST(ReportLines, EveryKeyGives183LinesOf51Characters)
{
    std::vector<std::string> lines = SplitLines(WriteReportIn(MakeTempFolder(), EveryKey()));
    ASSERT_EQ(lines.size(), 183u);
    EXPECT_EQ(lines[2], std::string(27, ' ') + "Всего нажато клавиш: 1234");
    for (size_t i = 6; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 51u) << "line " << i + 1;
    size_t separators = 0;
    for (const std::string& line : lines) separators += line == kMargin + "╟────────────╫───────╢";
    EXPECT_EQ(separators, 87u);
    auto has = [&](const std::string& row) { return std::find(lines.begin(), lines.end(), row) != lines.end(); };
    EXPECT_TRUE(has(kMargin + "║ ScrollLock ║   255 ║"));
    EXPECT_TRUE(has(kMargin + "║ " + std::string(11, ' ') + "║     1 ║"));
}

TEST(Banner, IsFiftySevenCharacters)
{
    BuildBanner();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Banner.text), Banner.length), kExpectedBanner);
    EXPECT_EQ(Banner.length, 57);
}

}  // namespace
