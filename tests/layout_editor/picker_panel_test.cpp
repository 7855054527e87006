// The symbol picker and the key panel, driven directly on the headless machine.
#include <gtest/gtest.h>

#include "layout_editor/key_panel.h"
#include "layout/layout_image.h"
#include "layout_editor/symbol_picker.h"
#include "platform/headless/headless.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "tests/support/screen_text.h"

using namespace zuv;

namespace {

const uint16_t D = kDumpMark;

class Picker : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessReset();
        InitScreen();
        PaintPattern();
    }
};

struct Place {
    uint8_t row, col;
};

// Where the three highlighted cells of the picker start, or {0, 0}.
Place HighlightIn(const std::string& dump)
{
    for (uint8_t row = 3; row <= 17; row += 2)
        for (uint8_t col = 7; col <= 69; ++col)
            if (static_cast<uint8_t>(dump[CellOffset(row, col) + 1]) == 0x5F) return {row, col};
    return {0, 0};
}

TEST_F(Picker, HighlightsThreeCellsAtTheCodesPlace)
{
    struct Case {
        uint8_t code;
        Place place;
    };
    for (Case c : {Case{0x00, {3, 7}}, Case{0xFF, {17, 69}}, Case{0x41, {7, 9}}, Case{0xA0, {13, 7}}}) {
        SCOPED_TRACE(int(c.code));
        HeadlessReset();
        HeadlessSetScript({D, kKeyEnter});
        EXPECT_EQ(PickSymbol(c.code), c.code);
        const std::string& dump = HeadlessDumps().at(0);
        Place at = HighlightIn(dump);
        EXPECT_EQ(at.row, c.place.row);
        EXPECT_EQ(at.col, c.place.col);
        for (uint8_t i = 0; i < 3; ++i) EXPECT_EQ(static_cast<uint8_t>(dump[CellOffset(at.row, at.col + i) + 1]), 0x5F);
        EXPECT_NE(static_cast<uint8_t>(dump[CellOffset(at.row, at.col + 3) + 1]), 0x5F);
        EXPECT_EQ(static_cast<uint8_t>(dump[CellOffset(at.row, at.col + 1)]), c.code);
    }
}

TEST_F(Picker, DrawsWindowTitleHintAndTheGridInAlternatingColours)
{
    std::vector<uint8_t> before = ScreenSnapshot();
    HeadlessSetScript({D, kKeyEsc});
    PickSymbol(0x80);
    const std::string& s = HeadlessDumps().at(0);
    EXPECT_EQ(DumpRow(s, 1).substr(5, 69), "╔═════════════════════════ Выберите символ ═════════════════════════╗");
    EXPECT_EQ(DumpRow(s, 19).substr(5, 69),
              "╚═══════ \x1B,\x1A,\x19,\x18 - Перемещение  ENTER - Выбрать  ESC - Отмена ══════╝");
    std::string gridRow = DumpRow(s, 5).substr(7, 65);  // codes 20h-3Fh
    for (uint8_t c = 0; c < 32; ++c) {
        EXPECT_EQ(gridRow[1 + 2 * c], static_cast<char>(0x20 + c));
        EXPECT_EQ(static_cast<uint8_t>(s[CellOffset(5, 8 + 2 * c) + 1]), c % 2 ? 0x3F : 0x3E);
    }
    EXPECT_EQ(static_cast<uint8_t>(s[CellOffset(5, 71) + 1]), 0x3F);  // the last code's trailing blank
    EXPECT_EQ(static_cast<uint8_t>(s[CellOffset(4, 7) + 1]), 0x30);
    EXPECT_EQ(static_cast<uint8_t>(s[CellOffset(20, 8) + 1]), ShadowAttr(before[CellOffset(20, 8) + 1]));
}

TEST_F(Picker, MovesWrapModulo256AndTypedCharactersSelectThemselves)
{
    struct Case {
        uint8_t initial;
        std::vector<uint16_t> keys;
        uint8_t result;
    };
    const Case cases[] = {
        {0x05, {kKeyUp, kKeyEnter}, 0xE5},
        {0xE5, {kKeyDown, kKeyEnter}, 0x05},
        {0x1F, {kKeyRight, kKeyEnter}, 0x20},
        {0x00, {kKeyLeft, kKeyEnter}, 0xFF},
        {0xFF, {kKeyRight, kKeyEnter}, 0x00},
        {0x10, {'A', kKeyEnter}, 0x41},
        {0x10, {0xA6, kKeyEnter}, 0xA6},
        {0x10, {0x01, kKeyEnter}, 0x01},  // Ctrl+A
        {0x10, {0x3B00, kKeyHome, kKeyPgDn, 0x8600, kKeyEnter}, 0x10},
        {0x10, {kKeyDown, 'z', kKeyEsc}, 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.initial));
        HeadlessSetScript(c.keys);
        EXPECT_EQ(PickSymbol(c.initial), c.result);
    }
}

TEST_F(Picker, GivesBackTheScreenUnderTheWindowAndItsShadow)
{
    std::vector<uint8_t> before = ScreenSnapshot();
    HeadlessSetScript({kKeyDown, kKeyRight, 'x', kKeyEnter});
    PickSymbol(0x33);
    EXPECT_EQ(ScreenSnapshot(), before);
    // No window of the picker's is left open: closing one now gives nothing back.
    FillBox(0, 0, 24, 79, 0x07, 'z');
    std::vector<uint8_t> painted = ScreenSnapshot();
    CloseWindow();
    EXPECT_EQ(ScreenSnapshot(), painted);
}

class Panel : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessReset();
        InitScreen();
        for (uint16_t i = 0; i < kLayoutBytes; ++i) LayoutImage[i] = 0;
        const uint8_t bytes[10] = {'1', 0xEE, 0x00, 0x07, 0x0D, 0x1B, 'f', 'F', 0x05, 0xDD};
        for (uint8_t i = 0; i < 10; ++i) LayoutImage[kRecord + i] = bytes[i];
    }
    static const uint16_t kRecord = 19;
};

TEST_F(Panel, ShowsTheRecordsBytesAndSwitchesAtTheirPlaces)
{
    ShowKeyPanel(kRecord);
    struct Case {
        uint8_t row, col;
        std::string text;
    };
    const Case cases[] = {
        {16, 34, std::string(" \0 ", 3)}, {16, 52, " \x07 "}, {16, 63, " учитывать "}, {18, 34, " \x0D "},
        {18, 52, " \x1B "}, {18, 63, " не учит.  "}, {20, 34, " f "}, {20, 52, " F "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenChars(c.row, c.col, static_cast<uint8_t>(c.text.size())), c.text) << int(c.row) << "," << int(c.col);
        EXPECT_EQ(ScreenAttrs(c.row, c.col, static_cast<uint8_t>(c.text.size())),
                  std::vector<uint8_t>(c.text.size(), 0x1B));
    }
}

TEST_F(Panel, SwitchesFlipOnlyTheirOwnBit)
{
    struct Case {
        std::vector<uint16_t> keys;
        uint8_t flags;
    };
    const Case cases[] = {
        {{kKeyDown, kKeyDown, kKeyEnter, kKeyEsc}, 0x04},
        {{kKeyEnd, kKeyUp, kKeyUp, kKeyEnter, kKeyEsc}, 0x07},
        {{kKeyDown, kKeyDown, kKeyEnter, kKeyEnter, kKeyEsc}, 0x05},
    };
    for (const Case& c : cases) {
        LayoutImage[kRecord + kCapsFlags] = 0x05;
        ShowKeyPanel(kRecord);
        HeadlessSetScript(c.keys);
        EXPECT_TRUE(EditKeyRecord(kRecord));
        EXPECT_EQ(LayoutImage[kRecord + kCapsFlags], c.flags);
        EXPECT_EQ(LayoutImage[kRecord + kReserved9], 0xDD);
        EXPECT_EQ(LayoutImage[kRecord + kReserved1], 0xEE);
    }
}

TEST_F(Panel, EscAtOnceChangesNothingButACancelledPickCountsAsAnEdit)
{
    std::vector<uint8_t> before(LayoutImage, LayoutImage + kLayoutBytes);
    ShowKeyPanel(kRecord);
    HeadlessSetScript({kKeyEsc});
    EXPECT_FALSE(EditKeyRecord(kRecord));
    EXPECT_EQ(std::vector<uint8_t>(LayoutImage, LayoutImage + kLayoutBytes), before);

    // Item 5, picker cancelled: the byte stays, the selection comes back to item 5.
    HeadlessSetScript({kKeyEnd, kKeyUp, kKeyUp, kKeyUp, kKeyEnter, kKeyDown, kKeyEsc, D, kKeyEsc});
    EXPECT_TRUE(EditKeyRecord(kRecord));
    EXPECT_EQ(std::vector<uint8_t>(LayoutImage, LayoutImage + kLayoutBytes), before);
    EXPECT_EQ(ScreenAttrs(18, 52, 3), std::vector<uint8_t>(3, 0x70));
    EXPECT_EQ(static_cast<uint8_t>(HeadlessDumps().at(0)[CellOffset(18, 53) + 1]), 0x70);
}

TEST_F(Panel, MenuWrapsOverAllEightItems)
{
    ShowKeyPanel(kRecord);
    // Up on item 1 selects item 8: pick 'x' there.
    HeadlessSetScript({kKeyUp, kKeyEnter, 'x', kKeyEnter, kKeyDown, kKeyEnter, 'y', kKeyEnter, kKeyEsc});
    EXPECT_TRUE(EditKeyRecord(kRecord));
    EXPECT_EQ(LayoutImage[kRecord + kFrameUpper], 'x');
    EXPECT_EQ(LayoutImage[kRecord + kNormalLower], 'y');  // Down from 8 wraps to 1
}

}  // namespace
