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

const std::string kBannerLine = "           ZUV 3.05 Statistics  \xFE  (C) 2026 The ZUV Utilities Makers";
const std::string kTableTop = kTableMargin + "╔════════════╦═══════╗";
const std::string kSeparator = kTableMargin + "╟────────────╫───────╢";
const std::string kTableBottom = kTableMargin + "╚════════════╩═══════╝";

TEST(Report, NoKeyGivesEightLinesAndARateOfZero)
{
    EXPECT_EQ(SplitLines(WriteReportIn(MakeTempFolder(), NoKeys())), (std::vector<std::string>{
        kBannerLine,
        "",
        "                             Всего нажато клавиш: 0",
        "",
        "                    Средняя интенсивность нажатий: 0 в мин.",
        "",
        kTableTop,
        kTableBottom,
    }));
}

TEST(Report, OneKeyHasItsRowAndNoSeparator)
{
    EXPECT_EQ(SplitLines(WriteReportIn(MakeTempFolder(), OneKey())), (std::vector<std::string>{
        kBannerLine,
        "",
        "                            Всего нажато клавиш: 123",
        "",
        "                    Средняя интенсивность нажатий: 61 в мин.",
        "",
        kTableTop,
        "                             ║ Space      ║   123 ║",
        kTableBottom,
    }));
}

TEST(Report, TwoKeysInRankedOrderWithOneSeparatorAndTheNamelessKey)
{
    EXPECT_EQ(SplitLines(WriteReportIn(MakeTempFolder(), TwoKeys())), (std::vector<std::string>{
        kBannerLine,
        "",
        "                            Всего нажато клавиш: 264",
        "",
        "                   Средняя интенсивность нажатий: 132 в мин.",
        "",
        kTableTop,
        "                             ║ ScrollLock ║   255 ║",
        kSeparator,
        "                             ║            ║     9 ║",
        kTableBottom,
    }));
}

// Every key's name, in the ranked order of EveryKey: the four keys with 255
// presses by scan code, then the one with 131, then the rest by scan code.
const char* const kEveryKeyRows[] = {
    "║ Esc        ║   255 ║",  // 1
    "║ 1 !        ║   255 ║",  // 2
    "║ 2 @        ║   255 ║",  // 3
    "║ ScrollLock ║   255 ║",  // 70
    "║ 3 #        ║   131 ║",  // 4
    "║ 4 $        ║     1 ║",  // 5
    "║ 5 %        ║     1 ║",  // 6
    "║ 6 ^        ║     1 ║",  // 7
    "║ 7 &        ║     1 ║",  // 8
    "║ 8 *        ║     1 ║",  // 9
    "║ 9 (        ║     1 ║",  // 10
    "║ 0 )        ║     1 ║",  // 11
    "║ - _        ║     1 ║",  // 12
    "║ + =        ║     1 ║",  // 13
    "║ BackSpace  ║     1 ║",  // 14
    "║ Tab        ║     1 ║",  // 15
    "║ Q          ║     1 ║",  // 16
    "║ W          ║     1 ║",  // 17
    "║ E          ║     1 ║",  // 18
    "║ R          ║     1 ║",  // 19
    "║ T          ║     1 ║",  // 20
    "║ Y          ║     1 ║",  // 21
    "║ U          ║     1 ║",  // 22
    "║ I          ║     1 ║",  // 23
    "║ O          ║     1 ║",  // 24
    "║ P          ║     1 ║",  // 25
    "║ [ {        ║     1 ║",  // 26
    "║ ] }        ║     1 ║",  // 27
    "║ Enter      ║     1 ║",  // 28
    "║ Ctrl       ║     1 ║",  // 29
    "║ A          ║     1 ║",  // 30
    "║ S          ║     1 ║",  // 31
    "║ D          ║     1 ║",  // 32
    "║ F          ║     1 ║",  // 33
    "║ G          ║     1 ║",  // 34
    "║ H          ║     1 ║",  // 35
    "║ J          ║     1 ║",  // 36
    "║ K          ║     1 ║",  // 37
    "║ L          ║     1 ║",  // 38
    "║ ; :        ║     1 ║",  // 39
    "║ \" '        ║     1 ║",  // 40
    "║ ` ~        ║     1 ║",  // 41
    "║ Shift (L)  ║     1 ║",  // 42
    "║ \\ |        ║     1 ║",  // 43
    "║ Z          ║     1 ║",  // 44
    "║ X          ║     1 ║",  // 45
    "║ C          ║     1 ║",  // 46
    "║ V          ║     1 ║",  // 47
    "║ B          ║     1 ║",  // 48
    "║ N          ║     1 ║",  // 49
    "║ M          ║     1 ║",  // 50
    "║ , <        ║     1 ║",  // 51
    "║ . >        ║     1 ║",  // 52
    "║ / ?        ║     1 ║",  // 53
    "║ Shift (R)  ║     1 ║",  // 54
    "║ PrintScrn  ║     1 ║",  // 55
    "║ Alt        ║     1 ║",  // 56
    "║ Space      ║     1 ║",  // 57
    "║ CapsLock   ║     1 ║",  // 58
    "║ F1         ║     1 ║",  // 59
    "║ F2         ║     1 ║",  // 60
    "║ F3         ║     1 ║",  // 61
    "║ F4         ║     1 ║",  // 62
    "║ F5         ║     1 ║",  // 63
    "║ F6         ║     1 ║",  // 64
    "║ F7         ║     1 ║",  // 65
    "║ F8         ║     1 ║",  // 66
    "║ F9         ║     1 ║",  // 67
    "║ F10        ║     1 ║",  // 68
    "║ NumLock    ║     1 ║",  // 69
    "║ Home [7]   ║     1 ║",  // 71
    "║ \x18    [8]   ║     1 ║",  // 72
    "║ PgUp [9]   ║     1 ║",  // 73
    "║ K -        ║     1 ║",  // 74
    "║ \x11─   [4]   ║     1 ║",  // 75
    "║      [5]   ║     1 ║",  // 76
    "║ ─\x10   [6]   ║     1 ║",  // 77
    "║ K +        ║     1 ║",  // 78
    "║ End  [1]   ║     1 ║",  // 79
    "║ \x19    [2]   ║     1 ║",  // 80
    "║ PgDn [3]   ║     1 ║",  // 81
    "║ Ins  [0]   ║     1 ║",  // 82
    "║ Del  [.]   ║     1 ║",  // 83
    "║ SysReq     ║     1 ║",  // 84
    "║            ║     1 ║",  // 85
    "║ \\ | (L)    ║     1 ║",  // 86
    "║ F11        ║     1 ║",  // 87
    "║ F12        ║     1 ║",  // 88
};

TEST(Report, EveryKeyGives183LinesWithEveryName)
{
    std::vector<std::string> expected = {
        kBannerLine,
        "",
        "                           Всего нажато клавиш: 1234",
        "",
        "                   Средняя интенсивность нажатий: 617 в мин.",
        "",
        kTableTop,
    };
    for (const char* row : kEveryKeyRows) {
        if (expected.size() > 7) expected.push_back(kSeparator);
        expected.push_back(kTableMargin + row);
    }
    expected.push_back(kTableBottom);
    ASSERT_EQ(expected.size(), 183u);
    std::vector<std::string> lines = SplitLines(WriteReportIn(MakeTempFolder(), EveryKey()));
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

TEST(Banner, IsFiftySevenCharacters)
{
    ShortString banner = Banner();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(banner.text), banner.length), kExpectedBanner);
    EXPECT_EQ(banner.length, 57);
}

}  // namespace
