// The keyboard screen on the headless machine: every key at its place with
// its count and shade, the totals and the legend, a new look after a key and
// the screen given back after Esc; and the texts it is made of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/windows.h"
#include "statistics/key_shades.h"
#include "statistics/keyboard_counts.h"
#include "statistics/keyboard_screen.h"
#include "tests/statistics/stats_block.h"
#include "tests/support/headless_run.h"
#include "tests/support/screen_text.h"

using namespace zuv;

namespace {

// Two minutes of counting: Space 200, E 100, A 40, the 1 key once, Enter at
// the block's limit.
std::vector<uint8_t> FiveKeys()
{
    KeyCounts c;
    c.fill(0);
    c[57] = 200;
    c[18] = 100;
    c[30] = 40;
    c[2] = 1;
    c[28] = 255;
    return StatsBlock(c, 1000, 5);
}

HeadlessResult RunScreen(const std::vector<uint8_t>& block, const std::vector<uint16_t>& keys,
                         bool (*read)(KeyboardCounts*) = CountsFromDriver)
{
    return RunHeadless(
        [&] {
            HeadlessSetDriverBlock(block);
            HeadlessSetTicks(3184, 5);
            HeadlessSetScript(keys);
        },
        [read] {
            InitScreen();
            PaintPattern();
            static KeyboardCounts counts;
            if (!CountsFromDriver(&counts)) ProcessExit(99);
            RunKeyboardScreen(read, &counts);
            ProcessExit(0);
        });
}

uint8_t DumpAttr(const std::string& dump, uint8_t row, uint8_t column)
{
    return static_cast<uint8_t>(dump[row * 160 + column * 2 + 1]);
}

TEST(KeyboardScreen, EveryKeyAtItsPlaceWithItsCountShadeTotalsAndLegend)
{
    HeadlessResult r = RunScreen(FiveKeys(), {kDumpMark, kKeyEsc});
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.dumps.size(), 1u);
    const std::vector<std::string> kRows = {
        "            ZUV 3.05 Statistics  ■  (C) 2026 The ZUV Utilities Makers           ",
        "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
        "░Esc░░░░░F1 ░F2 ░F3 ░F4 ░░░F5 ░F6 ░F7 ░F8 ░░░F9 ░F10░F11░F12░░░Sys░Scr░░░░░░░░░░",
        "░  0░░░░░  0░  0░  0░  0░░░  0░  0░  0░  0░░░  0░  0░  0░  0░░░  0░  0░░░░░░░░░░",
        "░   ░░░░░   ░   ░   ░   ░░░   ░   ░   ░   ░░░   ░   ░   ░   ░░░   ░   ░░░░░░░░░░",
        "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
        "░`  ░1  ░2  ░3  ░4  ░5  ░6  ░7  ░8  ░9  ░0  ░-  ░=  ░BkSp   ░░░Num░░░░░*  ░-  ░░",
        "░  0░  1░  0░  0░  0░  0░  0░  0░  0░  0░  0░  0░  0░      0░░░  0░░░░░  0░  0░░",
        "░   ░░░░░   ░   ░   ░   ░   ░   ░   ░   ░   ░   ░   ░       ░░░   ░░░░░   ░   ░░",
        "░Tab  ░Q  ░W  ░E  ░R  ░T  ░Y  ░U  ░I  ░O  ░P  ░[  ░]  ░\\    ░░░7  ░8  ░9  ░+  ░░",
        "░    0░  0░  0░100░  0░  0░  0░  0░  0░  0░  0░  0░  0░    0░░░  0░  0░  0░  0░░",
        "░     ░   ░   ░▒▒▒░   ░   ░   ░   ░   ░   ░   ░   ░   ░     ░░░   ░   ░   ░   ░░",
        "░Caps  ░A  ░S  ░D  ░F  ░G  ░H  ░J  ░K  ░L  ░;  ░'  ░Enter   ░░░4  ░5  ░6  ░   ░░",
        "░     0░ 40░  0░  0░  0░  0░  0░  0░  0░  0░  0░  0░     255░░░  0░  0░  0░   ░░",
        "░      ░░░░░   ░   ░   ░   ░   ░   ░   ░   ░   ░   ░████████░░░   ░   ░   ░   ░░",
        "░Shft░\\  ░Z  ░X  ░C  ░V  ░B  ░N  ░M  ░,  ░.  ░/  ░Shift     ░░░1  ░2  ░3  ░░░░░░",
        "░   0░  0░  0░  0░  0░  0░  0░  0░  0░  0░  0░  0░         0░░░  0░  0░  0░░░░░░",
        "░    ░   ░   ░   ░   ░   ░   ░   ░   ░   ░   ░   ░          ░░░   ░   ░   ░░░░░░",
        "░Ctrl ░░░░░Alt  ░Space                      ░░░░░░░░░░░░░░░░░░░0      ░.  ░░░░░░",
        "░    0░░░░░    0░                        200░░░░░░░░░░░░░░░░░░░      0░  0░░░░░░",
        "░     ░░░░░     ░███████████████████████████░░░░░░░░░░░░░░░░░░░       ░   ░░░░░░",
        "         Всего нажато клавиш: 596   В минуту: 298   Время счёта: 2 мин          ",
        "Доля нажатий:      нет   ░░░ до 10,6%  ▒▒▒ до 21,3%  ▓▓▓ до 32,0%  ███ до 42,7% ",
        "                 Счётчик клавиши стоит на 255: нажато не меньше                 ",
        "                     ESC - Выход  Другая клавиша - Обновить                     ",
    };
    for (uint8_t row = 0; row < 25; ++row) EXPECT_EQ(DumpRow(r.dumps[0], row), kRows[row]) << "row " << int(row);

    // The keys' colours follow their shares: (row, column) of a cell of each.
    struct Cell {
        const char* key;
        uint8_t row, column, attr;
    } kCells[] = {
        {"Esc, not pressed", 2, 1, 0x70}, {"the 1 key, once", 8, 5, 0x30}, {"A, 40", 14, 8, 0x30},
        {"E, 100", 11, 15, 0x20},         {"Enter, 255", 12, 52, 0x4F},    {"Space, 200", 20, 43, 0x4F},
        {"keypad +, both rows", 14, 77, 0x70}, {"the field between", 9, 6, 0x1F},
        {"the legend's ▓", 22, 55, 0x60}, {"the hint", 24, 0, 0x70},
    };
    for (const Cell& cell : kCells)
        EXPECT_EQ(DumpAttr(r.dumps[0], cell.row, cell.column), cell.attr) << cell.key;
}

int Reads;

// Space pressed once more at every read.
bool CountsOneSpaceMore(KeyboardCounts* counts)
{
    ++Reads;
    counts->presses[57] += 1;
    counts->total += 1;
    return true;
}

TEST(KeyboardScreen, AnotherKeyShowsTheCountsAgainAndEscGivesTheScreenBack)
{
    HeadlessResult r = RunScreen(FiveKeys(), {kDumpMark, 'x', kKeyDown, kDumpMark, kKeyEsc}, CountsOneSpaceMore);
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(DumpRow(r.dumps[0], 19).substr(38, 6), "   200");
    EXPECT_EQ(DumpRow(r.dumps[1], 19).substr(38, 6), "   202");
    EXPECT_EQ(DumpRow(r.dumps[1], 21),
              "         Всего нажато клавиш: 598   В минуту: 298   Время счёта: 2 мин          ");
    // The pattern painted before the screen is back, cell for cell.
    HeadlessResult before = RunHeadless([] {}, [] {
        PaintPattern();
        ProcessExit(0);
    });
    EXPECT_EQ(r.finalScreen.substr(0, kVisibleScreenBytes), before.finalScreen.substr(0, kVisibleScreenBytes));
}

TEST(KeyboardScreen, NothingCountedShadesNoKey)
{
    KeyCounts none;
    none.fill(0);
    HeadlessResult r = RunScreen(StatsBlock(none, 1000, 5), {kDumpMark, kKeyEsc});
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(DumpRow(r.dumps[0], 21),
              "           Всего нажато клавиш: 0   В минуту: 0   Время счёта: 2 мин            ");
    EXPECT_EQ(DumpRow(r.dumps[0], 22),
              "                         Доля нажатий:      нажатий нет                         ");
    EXPECT_EQ(DumpRow(r.dumps[0], 23), std::string(80, ' '));
    EXPECT_EQ(DumpAttr(r.dumps[0], 20, 20), 0x70) << "Space";
}

TEST(KeyboardScreen, CountsFitTheirKeys)
{
    struct Case {
        uint32_t count;
        uint8_t width;
        const char* shown;
    } kCases[] = {
        {0, 3, "0"},           {999, 3, "999"},         {1000, 3, "1k"},       {99999, 3, "99k"},
        {100000, 3, ".1M"},    {999999, 3, ".9M"},      {1000000, 3, "1M"},    {99999999, 3, "99M"},
        {100000000, 3, ".1G"}, {4294967295u, 3, "4G"},  {1234567, 7, "1234567"}, {12345678, 7, "12345k"},
        {12345678, 5, "12M"},  {4294967295u, 27, "4294967295"},
    };
    for (const Case& c : kCases) {
        ShortString text = CountText(c.count, c.width);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.text), text.length), c.shown)
            << c.count << " in " << int(c.width);
    }
}

TEST(KeyboardScreen, TimeInDaysHoursAndMinutes)
{
    struct Case {
        uint32_t seconds;
        const char* shown;
    } kCases[] = {
        {0, "0 мин"},        {59, "0 мин"},         {300, "5 мин"},
        {7500, "2 ч 05 мин"}, {86400, "1 д 00 ч 00 мин"}, {93900, "1 д 02 ч 05 мин"},
        {4294967295u, "49710 д 06 ч 28 мин"},
    };
    for (const Case& c : kCases) {
        ShortString text = ElapsedText(c.seconds);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.text), text.length), c.shown) << c.seconds;
    }
}

TEST(KeyboardScreen, ShadesByQuartersOfTheMostPressed)
{
    struct Case {
        uint32_t count, most;
        uint8_t step;
    } kCases[] = {
        {0, 100, 0},  {1, 100, 1},  {25, 100, 1}, {26, 100, 2}, {50, 100, 2},
        {51, 100, 3}, {75, 100, 3}, {76, 100, 4}, {100, 100, 4}, {1, 1, 4},
        {4294967295u, 4294967295u, 4}, {1073741824u, 4294967295u, 2}, {1, 4294967295u, 1},
    };
    for (const Case& c : kCases) EXPECT_EQ(ShadeStep(c.count, c.most), c.step) << c.count << " of " << c.most;
    // Where the steps end, in tenths of a per cent of all presses.
    EXPECT_EQ(ShadeStepEndTenths(1, 255, 596), 106u);
    EXPECT_EQ(ShadeStepEndTenths(4, 255, 596), 427u);
    EXPECT_EQ(ShadeStepEndTenths(4, 4294967295u, 4294967295u), 1000u);
    EXPECT_EQ(ShadeStepEndTenths(2, 0, 0), 0u);
}

}  // namespace
