// The choice menu's moves, wraps, Enter and Esc.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "tests/support/screen_text.h"

using namespace zuv;

namespace {

const uint8_t kNormal = 0x3B, kSelected = 0x5B;

void AddItems(uint8_t count)
{
    MenuReset(kNormal, kSelected);
    for (uint8_t i = 0; i < count; ++i) MenuAdd(static_cast<uint8_t>(5 + i), static_cast<uint8_t>(10 + 3 * i), Text("x"));
}

TEST(Menu, AddDrawsTheTextBetweenBlanksAndRunSelectsItWhole)
{
    HeadlessReset();
    FillBox(12, 30, 12, 60, 0x07, '.');
    MenuReset(kNormal, kSelected);
    EXPECT_EQ(ScreenChars(12, 30, 3), "...");  // a reset draws nothing
    MenuAdd(12, 37, Text("Да"));
    EXPECT_EQ(ScreenChars(12, 36, 6), ". Да .");
    EXPECT_EQ(ScreenAttrs(12, 36, 6), (std::vector<uint8_t>{0x07, kNormal, kNormal, kNormal, kNormal, 0x07}));
    // The only item: End stays on it, and it is drawn selected, blanks and all.
    HeadlessSetScript({kKeyEnd, kKeyEnter});
    EXPECT_EQ(MenuRun(1), 1);
    EXPECT_EQ(ScreenAttrs(12, 36, 6),
              (std::vector<uint8_t>{0x07, kSelected, kSelected, kSelected, kSelected, 0x07}));
}

TEST(Menu, KeysMoveAndWrapInTheOrderOfAdding)
{
    struct Case {
        const char* what;
        uint8_t items;
        uint8_t start;
        std::vector<uint16_t> keys;  // ending in Enter
        uint8_t chosen;
    };
    const Case cases[] = {
        {"Up from the first wraps to the last", 3, 1, {kKeyUp, kKeyEnter}, 3},
        {"then Down wraps to the first", 3, 1, {kKeyUp, kKeyDown, kKeyEnter}, 1},
        {"End then Home", 3, 1, {kKeyEnd, kKeyEnter}, 3},
        {"Home", 3, 3, {kKeyHome, kKeyEnter}, 1},
        {"Down from the last wraps", 3, 3, {kKeyDown, kKeyEnter}, 1},
        {"Right from the last wraps", 3, 3, {kKeyRight, kKeyEnter}, 1},
        {"Left steps back", 3, 3, {kKeyLeft, kKeyEnter}, 2},
        {"one item stays current", 1, 1, {kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyHome, kKeyEnd, kKeyEnter}, 1},
        {"other keys change nothing", 3, 2, {'a', kKeyPgUp, 0x3B00, kKeyEnter}, 2},
        {"Esc gives 0", 3, 2, {kKeyDown, kKeyEsc}, kMenuEscaped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessReset();
        AddItems(c.items);
        HeadlessSetScript(c.keys);
        EXPECT_EQ(MenuRun(c.start), c.chosen);
    }
}

TEST(Menu, EveryKeyRedrawsAndEnterLeavesTheChoiceSelected)
{
    HeadlessReset();
    AddItems(3);
    // A key that is not a move redraws all items: item 1 gets its attribute back.
    HeadlessSetScript({kKeyDown, kDumpMark, 'q', kDumpMark, kKeyEnter});
    PutAttr(5, 10, 0x00);
    EXPECT_EQ(MenuRun(1), 2);
    ASSERT_EQ(HeadlessDumps().size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(HeadlessDumps()[1][CellOffset(5, 10) + 1]), kNormal);
    EXPECT_EQ(ScreenAttrs(6, 13, 3), std::vector<uint8_t>(3, kSelected));
    EXPECT_EQ(ScreenAttrs(5, 10, 3), std::vector<uint8_t>(3, kNormal));
    EXPECT_EQ(ScreenAttrs(7, 16, 3), std::vector<uint8_t>(3, kNormal));
}

TEST(Menu, AFortyFirstItemIsIgnored)
{
    HeadlessReset();
    MenuReset(kNormal, kSelected);
    for (uint8_t i = 0; i < kMenuSlots; ++i) MenuAdd(1, i, CharText(static_cast<uint8_t>('A' + i % 26)));
    FillBox(3, 0, 3, 5, 0x07, '.');
    MenuAdd(3, 0, Text("extra"));
    EXPECT_EQ(ScreenChars(3, 0, 5), ".....");
    HeadlessSetScript({kKeyEnd, kKeyEnter});
    EXPECT_EQ(MenuRun(1), 40);
    EXPECT_EQ(ScreenChars(3, 0, 5), ".....");  // nor drawn by the run
}

}  // namespace
