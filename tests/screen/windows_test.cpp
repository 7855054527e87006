// Cells, frames, windows with their shadows and exact restore, message box.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/posix/heap_accounting.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "tests/support/headless_run.h"
#include "tests/support/run_error_line.h"
#include "tests/support/screen_text.h"

using namespace zuv;

namespace {

class Screen : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessReset();
        InitScreen();
    }
};

const char kStyle[] = "12345678";

TEST_F(Screen, CellsAreAddressedLinearlyWithoutClipping)
{
    PutCell(0, 80, 'x', 0x1F);  // column 80 is column 0 of the next row
    EXPECT_EQ(GetChar(1, 0), 'x');
    EXPECT_EQ(GetAttr(1, 0), 0x1F);
    PutChar(3, 4, 'c');
    PutAttr(3, 4, 0x42);
    EXPECT_EQ(ScreenChars(3, 4, 1), "c");
    EXPECT_EQ(ScreenAttrs(3, 4, 1), std::vector<uint8_t>{0x42});
    // The farthest cell an 8-bit row and column reach stays inside the buffer.
    PutCell(255, 255, 'z', 0x70);
    EXPECT_EQ(GetChar(255, 255), 'z');
    EXPECT_EQ(GetAttr(255, 255), 0x70);
}

TEST_F(Screen, EmptyTextsAndEmptyBoxesChangeNothing)
{
    PaintPattern();
    std::vector<uint8_t> before = ScreenSnapshot();
    WriteAt(5, 5, 0x1F, Text(""));
    WriteCentered(5, 0x1F, Text(""));
    FillBox(6, 0, 5, 79, 0x1F, 'x');
    FillBox(0, 6, 24, 5, 0x1F, 'x');
    EXPECT_EQ(ScreenSnapshot(), before);
}

TEST_F(Screen, WriteCenteredLeavesTheSpareColumnOnTheRight)
{
    struct Case {
        uint8_t length;
        uint8_t firstColumn;
    };
    for (Case c : {Case{65, 7}, Case{44, 18}, Case{80, 0}, Case{1, 39}, Case{100, 0}}) {
        HeadlessReset();
        ShortString text;
        text.length = c.length;
        for (uint8_t i = 0; i < c.length; ++i) text.text[i] = 'a';
        WriteCentered(2, 0x1E, text);
        SCOPED_TRACE(c.length);
        if (c.firstColumn > 0) EXPECT_EQ(GetChar(2, c.firstColumn - 1), ' ');
        EXPECT_EQ(GetChar(2, c.firstColumn), 'a');
        EXPECT_EQ(GetAttr(2, c.firstColumn), 0x1E);
        if (c.length <= 80) {
            EXPECT_EQ(GetChar(2, c.firstColumn + c.length - 1), 'a');
            if (c.firstColumn + c.length < 80) EXPECT_EQ(GetChar(2, c.firstColumn + c.length), ' ');
        }
    }
}

TEST_F(Screen, FrameDrawsCornersAndEdgesInOrder)
{
    FillBox(0, 0, 10, 20, 0x07, '.');
    DrawFrame(2, 3, 6, 9, Text(kStyle), 0x1F);
    EXPECT_EQ(ScreenChars(2, 3, 7), "1222223");
    EXPECT_EQ(ScreenChars(4, 3, 7), "4.....5");
    EXPECT_EQ(ScreenChars(6, 3, 7), "6777778");
    EXPECT_EQ(ScreenAttrs(2, 3, 7), std::vector<uint8_t>(7, 0x1F));
    EXPECT_EQ(ScreenAttrs(4, 4, 5), std::vector<uint8_t>(5, 0x07));  // the inside stays

    // One row high: the bottom characters win.
    DrawFrame(8, 3, 8, 9, Text(kStyle), 0x1F);
    EXPECT_EQ(ScreenChars(8, 3, 7), "6777778");
}

TEST(ShadowAttr, DarkensToTheForegroundOnBlack)
{
    struct Case {
        uint8_t in, out;
    };
    for (Case c : {Case{0x1F, 0x07}, Case{0x1B, 0x03}, Case{0x4F, 0x07}, Case{0x70, 0x00}, Case{0x07, 0x00},
                   Case{0x08, 0x00}, Case{0xFF, 0x07}})
        EXPECT_EQ(ShadowAttr(c.in), c.out) << std::hex << int(c.in);
}

TEST_F(Screen, WindowDrawsFrameInteriorTitleAndShadow)
{
    FillBox(0, 0, 24, 79, 0x1F, 'x');
    std::vector<uint8_t> before = ScreenSnapshot();
    OpenWindow(8, 20, 12, 60, 0x30, 0x3F, Text(kStyle), Text("Title"), kWithShadow);
    // Title with its blanks from column 20 + (40 - 5) / 2 = 37.
    EXPECT_EQ(ScreenChars(8, 20, 41), "1" + std::string(16, '2') + " Title " + std::string(16, '2') + "3");
    EXPECT_EQ(ScreenAttrs(8, 37, 7), std::vector<uint8_t>(7, 0x3F));
    EXPECT_EQ(ScreenChars(10, 20, 41), "4" + std::string(39, ' ') + "5");
    EXPECT_EQ(ScreenAttrs(10, 21, 39), std::vector<uint8_t>(39, 0x30));

    // Only the shadow's attributes changed outside the window: columns 61-62
    // on rows 9-13 and row 13 from column 22 to 60.
    const uint8_t* cells = HeadlessCells();
    for (uint8_t row = 0; row < 25; ++row)
        for (uint8_t col = 0; col < 80; ++col) {
            size_t at = CellOffset(row, col);
            bool inside = row >= 8 && row <= 12 && col >= 20 && col <= 60;
            if (inside) continue;
            bool shadow = (row >= 9 && row <= 13 && (col == 61 || col == 62)) || (row == 13 && col >= 22 && col <= 60);
            EXPECT_EQ(cells[at], before[at]) << int(row) << "," << int(col);
            EXPECT_EQ(cells[at + 1], shadow ? 0x07 : 0x1F) << int(row) << "," << int(col);
        }
}

TEST_F(Screen, EmptyTitleLeavesTheTopEdgeAndOddSpareGoesRight)
{
    OpenWindow(2, 10, 6, 40, 0x1F, 0x1E, Text(kStyle), Text(""), kNoShadow);
    EXPECT_EQ(ScreenChars(2, 10, 31), "1" + std::string(29, '2') + "3");
    CloseWindow();
    // L = 4: the blank before the title at 10 + (30 - 4) / 2 = 23.
    OpenWindow(2, 10, 6, 40, 0x1F, 0x1E, Text(kStyle), Text("abcd"), kNoShadow);
    EXPECT_EQ(ScreenChars(2, 22, 8), "2 abcd 2");
    // L = 3: 10 + 27 / 2 = 23 as well.
    OpenWindow(2, 10, 6, 40, 0x1F, 0x1E, Text(kStyle), Text("abc"), kNoShadow);
    EXPECT_EQ(ScreenChars(2, 22, 7), "2 abc 2");
}

// Paints over the whole screen and closes a window: true when that gave
// nothing back, so no window was open.
bool NoWindowOpen()
{
    FillBox(0, 0, 24, 79, 0x07, 'z');
    std::vector<uint8_t> painted = ScreenSnapshot();
    CloseWindow();
    return ScreenSnapshot() == painted;
}

TEST_F(Screen, WindowsGiveBackExactlyWhatTheyCoveredLastInFirstOut)
{
    PaintPattern();
    std::vector<uint8_t> before = ScreenSnapshot();
    OpenWindow(8, 20, 12, 60, 0x1F, 0x1E, Text(kStyle), Text("T"), kWithShadow);
    // Drawn over after opening, the shadow's row and columns too: still given back.
    FillBox(8, 20, 13, 62, 0x42, 'x');
    std::vector<uint8_t> underSecond = ScreenSnapshot();
    OpenWindow(5, 30, 15, 70, 0x30, 0x30, Text(kStyle), Text("second"), kWithShadow);
    CloseWindow();
    EXPECT_EQ(ScreenSnapshot(), underSecond);
    CloseWindow();
    EXPECT_EQ(ScreenSnapshot(), before);

    // Closing with nothing open changes nothing.
    CloseWindow();
    EXPECT_EQ(ScreenSnapshot(), before);

    OpenWindow(0, 0, 24, 79, 0x70, 0x70, Text(kStyle), Text(""), kNoShadow);
    OpenWindow(3, 3, 20, 70, 0x1F, 0x1F, Text(kStyle), Text("x"), kWithShadow);
    CloseAllWindows();
    EXPECT_EQ(ScreenSnapshot(), before);
    EXPECT_TRUE(NoWindowOpen());
}

TEST_F(Screen, ShadowOnTheLastRowStaysInsideTheBuffer)
{
    PaintPattern();
    std::vector<uint8_t> before = ScreenSnapshot();
    OpenWindow(20, 70, 24, 79, 0x1F, 0x1F, Text(kStyle), Text(""), kWithShadow);
    CloseWindow();
    EXPECT_EQ(ScreenSnapshot(), before);
}

TEST_F(Screen, MessageBoxIsCentredWithItsTextInside)
{
    FillBox(0, 0, 24, 79, 0x1F, 0xB0);
    ShortString title = Text("ZUV 3.1 Keyboard Editor");  // 23 characters
    MessageBox(0x4F, 0x4E, title, Text("eighteen character"));
    EXPECT_EQ(ScreenChars(8, 25, 1), "┌");
    EXPECT_EQ(ScreenChars(8, 55, 1), "╖");
    EXPECT_EQ(ScreenChars(12, 25, 31), "╘═════════════════════════════╝");
    EXPECT_EQ(ScreenChars(8, 28, 25), " ZUV 3.1 Keyboard Editor ");
    EXPECT_EQ(ScreenAttrs(8, 28, 25), std::vector<uint8_t>(25, 0x4E));
    EXPECT_EQ(ScreenChars(10, 27, 18), "eighteen character");
    EXPECT_EQ(ScreenAttrs(10, 27, 18), std::vector<uint8_t>(18, 0x4E));
    EXPECT_EQ(ScreenAttrs(10, 26, 1), std::vector<uint8_t>{0x4F});
    EXPECT_EQ(ScreenAttrs(13, 27, 31), std::vector<uint8_t>(31, 0x07));  // shadow row
    EXPECT_EQ(ScreenAttrs(9, 56, 2), std::vector<uint8_t>(2, 0x07));
    EXPECT_EQ(ScreenAttrs(13, 26, 1), std::vector<uint8_t>{0x1F});
}

TEST_F(Screen, MessageBoxTooWideForTheScreenKeepsItsShadowOnIt)
{
    FillBox(0, 0, 24, 79, 0x1F, 0xB0);
    ShortString text;
    text.length = 120;
    for (uint8_t i = 0; i < text.length; ++i) text.text[i] = 'm';
    MessageBox(0x4F, 0x4E, Text("title"), text);
    EXPECT_EQ(ScreenChars(8, 2, 1), "┌");
    EXPECT_EQ(ScreenChars(8, 77, 1), "╖");
    EXPECT_EQ(ScreenChars(10, 4, 72), std::string(72, 'm'));
    EXPECT_EQ(ScreenChars(10, 76, 2), " ║");
    EXPECT_EQ(ScreenAttrs(13, 79, 1), std::vector<uint8_t>{0x07});
    // Nothing spilled onto the next row.
    EXPECT_EQ(ScreenChars(11, 0, 2), std::string(2, '\xB0'));
}

TEST_F(Screen, BackdropSavesTheScreenAndDrawsBarsAndField)
{
    PaintPattern();
    std::vector<uint8_t> before = ScreenSnapshot();
    DrawBackdrop(Text("Title"), Text("hint"));
    EXPECT_EQ(HeadlessCursorRow(), 25);
    EXPECT_EQ(HeadlessCursorColumn(), 0);
    EXPECT_EQ(ScreenChars(0, 0, 80), std::string(37, ' ') + " Title " + std::string(36, ' '));
    EXPECT_EQ(ScreenAttrs(0, 0, 80), std::vector<uint8_t>(80, 0x70));
    for (uint8_t row = 1; row <= 23; ++row) {
        EXPECT_EQ(ScreenChars(row, 0, 80), std::string(80, '\xB0'));
        EXPECT_EQ(ScreenAttrs(row, 0, 80), std::vector<uint8_t>(80, 0x1F));
    }
    EXPECT_EQ(ScreenChars(24, 38, 4), "hint");
    EXPECT_EQ(ScreenAttrs(24, 0, 80), std::vector<uint8_t>(80, 0x70));
    CloseAllWindows();
    EXPECT_EQ(ScreenSnapshot(), before);
}

TEST(ExitProgram, RestoresTheScreenAndEndsWithZero)
{
    HeadlessResult run = RunHeadless([] { PaintPattern(); }, [] {
        InitScreen();
        DrawBackdrop(Text("T"), Text("h"));
        OpenWindow(3, 3, 9, 30, 0x1F, 0x1F, Text(kStyle), Text("x"), kWithShadow);
        ExitProgram();
    });
    HeadlessResult painted = RunHeadless([] { PaintPattern(); }, [] {});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.finalScreen.substr(0, kVisibleScreenBytes), painted.finalScreen.substr(0, kVisibleScreenBytes));
    EXPECT_EQ(run.output, "");
}

TEST(ExitProgram, AMarkAfterTheLastKeyShowsTheScreenLeftBehind)
{
    HeadlessResult run = RunHeadless([] { HeadlessSetScript({'x', kDumpMark}); }, [] {
        InitScreen();
        DrawBackdrop(Text("T"), Text("h"));
        ReadKey();
        ExitProgram();
    });
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0], run.finalScreen);
    EXPECT_EQ(run.dumps[0].substr(0, 2), " \x07");
}

TEST(RunError, HeapExhaustedStopsWith203AndLeavesTheScreen)
{
    HeadlessResult run = RunHeadless([] { SetHeapLimit(1000); }, [] {
        InitScreen();
        OpenWindow(0, 0, 24, 79, 0x1F, 0x1F, Text(kStyle), Text(""), kNoShadow);  // 4000 bytes
    });
    EXPECT_EQ(run.exitCode, 203);
    EXPECT_TRUE(IsRunErrorLine(run.output, 203));
}

TEST(ReadKey, GivesTheCharacterOrTheScanCodeTimes256)
{
    HeadlessReset();
    HeadlessSetScript({0x1C0D, 0x011B, 0x4800, 0x1E61, 0x3B00, 0x35E0});
    EXPECT_EQ(ReadKey(), 13);
    EXPECT_EQ(ReadKey(), 27);
    EXPECT_EQ(ReadKey(), 0x4800);
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), 0x3B00);
    EXPECT_EQ(ReadKey(), 0xE0);
}

}  // namespace
