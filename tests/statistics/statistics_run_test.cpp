// Whole runs of ZUVSTAT: without the driver, with it, on failures, and
// through the headless program.
#include <gtest/gtest.h>
#include <errno.h>
#include <stdint.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "statistics/statistics_run.h"
#include "tests/statistics/expected_report.h"
#include "tests/statistics/stats_block.h"
#include "tests/support/files.h"
#include "tests/support/headless_run.h"
#include "tests/support/run_error_line.h"
#include "tests/support/screen_text.h"

using namespace zuv;

namespace {

const char kNotLoaded[] = "ZUV not loaded\r\n";
const std::string kStatHeadless = std::string(ZUV_BUILD_DIR) + "/zuvstat_headless";

// Two minutes since the start fields.
const uint16_t kStartLow = 1000;
const uint8_t kStartHigh = 5;
const uint16_t kNowLow = 3184;

KeyCounts ThreeKeys()
{
    KeyCounts c;
    c.fill(0);
    c[57] = 7;
    c[2] = 5;
    c[30] = 5;
    return c;
}

std::set<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names = FolderEntries(folder);
    return std::set<std::string>(names.begin(), names.end());
}

bool Exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// A fresh screen after the mode reset: blanks in 07h, the cursor at the top left.
std::string ResetScreen()
{
    std::string screen;
    for (int i = 0; i < kVisibleScreenBytes / 2; ++i) screen += " \x07";
    return screen + std::string(2, '\0');
}

// The viewer's first page of the report: its rows padded to 80, the hint below.
void ExpectReportView(const std::string& dump, const std::vector<std::string>& report)
{
    ASSERT_EQ(dump.size(), kDumpBytes);
    for (uint8_t row = 0; row < 24; ++row) {
        std::string line = row < report.size() ? report[row] : "";
        EXPECT_EQ(DumpRow(dump, row), line + std::string(80 - line.size(), ' ')) << "row " << int(row);
    }
    EXPECT_EQ(DumpRow(dump, 24), ExpectedHintRow());
    EXPECT_EQ(static_cast<uint8_t>(dump[1]), 0x1B);
    EXPECT_EQ(static_cast<uint8_t>(dump[24 * 160 + 1]), 0x30);
}

HeadlessResult RunIn(const std::string& folder, const std::vector<uint8_t>& block, const std::vector<uint16_t>& keys,
                     FileOperation failing = FileOperation::Open, unsigned nth = 0, uint16_t error = 0)
{
    return RunHeadless(
        [&] {
            if (chdir(folder.c_str()) != 0) _exit(126);
            HeadlessSetDriverBlock(block);
            HeadlessSetTicks(kNowLow, kStartHigh);
            HeadlessSetScript(keys);
            if (nth != 0) HeadlessFailFile(failing, nth, error);
        },
        [] {
            InitScreen();
            RunStatistics();
        });
}

TEST(StatisticsRun, WithoutTheDriverSaysSoAndMakesNoFile)
{
    std::string folder = MakeTempFolder();
    HeadlessResult r = RunIn(folder, {}, {});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, ExpectedGreeting() + kNotLoaded);
    EXPECT_EQ(r.finalScreen, ResetScreen()) << "nothing drawn";
    EXPECT_TRUE(FolderNames(folder).empty());
}

TEST(StatisticsRun, ReplacesAnOldReportShowsItAndErasesIt)
{
    std::string folder = MakeTempFolder();
    WriteFileBytes(folder + "/zuvstat.prn", std::string(300, '\xDB') + "\r\n" + std::string(20000, 'o'));
    HeadlessResult r = RunIn(folder, StatsBlock(ThreeKeys(), kStartLow, kStartHigh), {kDumpMark, kKeyPgDn, kKeyEsc});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, ExpectedGreeting());
    ASSERT_EQ(r.dumps.size(), 1u);
    ExpectReportView(r.dumps[0], ExpectedReport("three-keys"));
    EXPECT_EQ(r.finalScreen, ResetScreen()) << "the text mode is set back";
    EXPECT_TRUE(FolderNames(folder).empty()) << "the report is erased";
}

TEST(StatisticsRun, ReportOnDiskWhileViewedIsTheNewOneAlone)
{
    std::string folder = MakeTempFolder();
    WriteFileBytes(folder + "/zuvstat.prn", std::string(30000, 'o'));
    // The script ends at the viewer's first key: the report stays on disk.
    HeadlessResult r = RunIn(folder, StatsBlock(ThreeKeys(), kStartLow, kStartHigh), {});
    EXPECT_EQ(r.exitCode, kScriptExhaustedExit);
    EXPECT_EQ(ReadFileBytes(folder + "/zuvstat.prn"), JoinedLines(ExpectedReport("three-keys")));
}

enum class Left { NoFile, Prefix, Whole };

struct FailureCase {
    std::string name;
    FileOperation operation;
    unsigned nth;
    uint16_t error;
    int exitCode;
    Left report;
    bool viewerShown;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class StatisticsFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StatisticsFailure, StopsAtTheFailedStepAndLeavesWhatWasWritten)
{
    const FailureCase& c = GetParam();
    std::string folder = MakeTempFolder();
    HeadlessResult r = RunIn(folder, StatsBlock(ThreeKeys(), kStartLow, kStartHigh), {kKeyEsc}, c.operation, c.nth,
                             c.error);
    EXPECT_EQ(r.exitCode, c.exitCode);

    std::string greeting = ExpectedGreeting();
    ASSERT_EQ(r.output.substr(0, greeting.size()), greeting);
    EXPECT_TRUE(IsRunErrorLine(r.output.substr(greeting.size()), c.exitCode));

    std::string path = folder + "/zuvstat.prn";
    std::string whole = JoinedLines(ExpectedReport("three-keys"));
    switch (c.report) {
    case Left::NoFile:
        EXPECT_FALSE(Exists(path));
        break;
    case Left::Prefix: {
        // The lines before the failed write, and half of it when it was short.
        std::vector<std::string> lines = ExpectedReport("three-keys");
        std::string expected;
        for (unsigned i = 0; i + 1 < c.nth; ++i) expected += lines[i] + "\r\n";
        if (c.error == kShortTransfer) {
            std::string unit = lines[c.nth - 1] + "\r\n";
            expected += unit.substr(0, unit.size() / 2);
        }
        EXPECT_EQ(ReadFileBytes(path), expected);
        break;
    }
    case Left::Whole:
        EXPECT_EQ(ReadFileBytes(path), whole);
        break;
    }
    EXPECT_EQ(DumpRow(r.finalScreen, 24) == ExpectedHintRow(), c.viewerShown);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StatisticsFailure,
    ::testing::Values(
        FailureCase{"Create", FileOperation::Create, 1, EACCES, EACCES, Left::NoFile, false},
        FailureCase{"FirstLineDiskFull", FileOperation::Write, 1, ENOSPC, 101, Left::Prefix, false},
        FailureCase{"ShortThirdLine", FileOperation::Write, 3, kShortTransfer, 101, Left::Prefix, false},
        FailureCase{"ShortRateLine", FileOperation::Write, 5, kShortTransfer, 101, Left::Prefix, false},
        FailureCase{"LastLine", FileOperation::Write, 13, EIO, EIO, Left::Prefix, false},
        FailureCase{"Close", FileOperation::Close, 1, EIO, EIO, Left::Whole, false},
        FailureCase{"ViewerOpen", FileOperation::Open, 1, EACCES, EACCES, Left::Whole, false},
        FailureCase{"Erase", FileOperation::Erase, 1, EACCES, EACCES, Left::Whole, true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// ------------------------------------------------------- the headless program

std::string WriteBlockFile(const std::string& folder, const std::vector<uint8_t>& block)
{
    std::string path = folder + "/driver.bin";
    WriteFileBytes(path, std::string(block.begin(), block.end()));
    return path;
}

std::string WriteKeysFile(const std::string& folder, const std::vector<uint16_t>& words)
{
    std::string bytes;
    for (uint16_t w : words) {
        bytes.push_back(static_cast<char>(w & 0xFF));
        bytes.push_back(static_cast<char>(w >> 8));
    }
    std::string path = folder + "/keys.bin";
    WriteFileBytes(path, bytes);
    return path;
}

std::string Ticks() { return std::to_string(kNowLow) + ":" + std::to_string(kStartHigh); }

TEST(StatisticsProgram, WithoutTheDriverPrintsTwoLinesAndEnds)
{
    std::string folder = MakeTempFolder();
    ProgramResult r = RunProgram(kStatHeadless, folder, {"--ticks", Ticks()}, {"ignored", "words"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, ExpectedGreeting() + kNotLoaded);
    EXPECT_TRUE(FolderNames(folder).empty());
}

TEST(StatisticsProgram, ShowsTheReportAndLeavesNoFile)
{
    std::string folder = MakeTempFolder();
    std::string work = folder + "/run";
    std::string dumps = folder + "/dumps";
    mkdir(work.c_str(), 0777);
    mkdir(dumps.c_str(), 0777);
    WriteFileBytes(work + "/zuvstat.prn", "old report\r\n");
    std::string block = WriteBlockFile(folder, StatsBlock(ThreeKeys(), kStartLow, kStartHigh, 0x5A));
    std::string keys = WriteKeysFile(folder, {kDumpMark, kKeyDown, kDumpMark, kKeyEsc});
    ProgramResult r = RunProgram(kStatHeadless, work,
                                 {"--driver", block, "--ticks", Ticks(), "--keys", keys, "--dumps", dumps}, {});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, ExpectedGreeting());
    EXPECT_TRUE(FolderNames(work).empty());
    EXPECT_EQ(FolderNames(dumps), (std::set<std::string>{"DUMP001.BIN", "DUMP002.BIN"}));
    ExpectReportView(ReadFileBytes(dumps + "/DUMP001.BIN"), ExpectedReport("three-keys"));
    // Fewer than 24 lines: Down changes nothing.
    EXPECT_EQ(ReadFileBytes(dumps + "/DUMP002.BIN"), ReadFileBytes(dumps + "/DUMP001.BIN"));
}

struct PlantedLink {
    std::string name;
    bool targetExists;
};

void PrintTo(const PlantedLink& c, std::ostream* os) { *os << c.name; }

class ReportUnderALink : public ::testing::TestWithParam<PlantedLink> {};

TEST_P(ReportUnderALink, IsAFailedCreateThatLeavesTheTargetAlone)
{
    std::string folder = MakeTempFolder();
    std::string work = folder + "/run";
    mkdir(work.c_str(), 0777);
    std::string target = folder + "/precious.txt";
    if (GetParam().targetExists) WriteFileBytes(target, "keep me\r\n");
    ASSERT_EQ(symlink(target.c_str(), (work + "/zuvstat.prn").c_str()), 0);
    std::string block = WriteBlockFile(folder, StatsBlock(ThreeKeys(), kStartLow, kStartHigh));
    std::string keys = WriteKeysFile(folder, {kKeyEsc});

    ProgramResult r = RunProgram(kStatHeadless, work, {"--driver", block, "--ticks", Ticks(), "--keys", keys}, {});
    EXPECT_EQ(r.exitCode, ELOOP);
    std::string greeting = ExpectedGreeting();
    ASSERT_EQ(r.output.substr(0, greeting.size()), greeting);
    EXPECT_TRUE(IsRunErrorLine(r.output.substr(greeting.size()), ELOOP));
    if (GetParam().targetExists)
        EXPECT_EQ(ReadFileBytes(target), "keep me\r\n");
    else
        EXPECT_FALSE(Exists(target));
    struct stat status;
    ASSERT_EQ(lstat((work + "/zuvstat.prn").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link stays as it was";
}

INSTANTIATE_TEST_SUITE_P(Links, ReportUnderALink,
                         ::testing::Values(PlantedLink{"ToAFile", true}, PlantedLink{"Dangling", false}),
                         [](const ::testing::TestParamInfo<PlantedLink>& info) { return info.param.name; });

}  // namespace

namespace {

// Every key pressed: the longest report there is.
KeyCounts EveryKeyOnce()
{
    KeyCounts c;
    c.fill(1);
    return c;
}

std::vector<std::string> CrLfLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    EXPECT_EQ(at, bytes.size());
    return lines;
}

// The report of every key, 183 lines, is shown whole: page by page to its
// last line, and no further.
TEST(StatisticsRun, LongestReportShowsWholeInTheViewer)
{
    std::string folder = MakeTempFolder();
    std::vector<uint16_t> keys = {kDumpMark};
    for (int page = 0; page < 8; ++page) keys.insert(keys.end(), {kKeyPgDn, kDumpMark});
    // The script ends in the viewer, so the report it shows stays on disk.
    HeadlessResult r = RunIn(folder, StatsBlock(EveryKeyOnce(), kStartLow, kStartHigh), keys);
    EXPECT_EQ(r.exitCode, kScriptExhaustedExit);
    std::vector<std::string> report = CrLfLines(ReadFileBytes(folder + "/zuvstat.prn"));
    ASSERT_EQ(report.size(), 183u);
    EXPECT_EQ(report[181], std::string(29, ' ') + "║ F12        ║     1 ║");
    EXPECT_EQ(report[182], std::string(29, ' ') + "╚════════════╩═══════╝");
    // Pages of 23 lines from line 1; the last shows lines 160 to 183, also
    // after one more PgDn.
    const size_t kTopLines[] = {1, 24, 47, 70, 93, 116, 139, 160, 160};
    ASSERT_EQ(r.dumps.size(), 9u);
    for (size_t page = 0; page < r.dumps.size(); ++page)
        for (uint8_t row = 0; row < 24; ++row) {
            const std::string& line = report[kTopLines[page] - 1 + row];
            EXPECT_EQ(DumpRow(r.dumps[page], row), line + std::string(80 - line.size(), ' '))
                << "page " << page + 1 << " row " << int(row);
        }
}

}  // namespace
