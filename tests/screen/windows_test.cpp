// Cells, frames, windows with their shadows and exact restore, message box.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "tests/support/headless_run.h"
#include "tests/support/screen_text.h"

namespace {

class Screen : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessReset();
        InitScreen();
    }
};

TEST_F(Screen, WindowWithShadowSavesAndGivesBackItsRectangle)
{
    PaintPattern();
    std::vector<uint8_t> before = ScreenSnapshot();
    OpenWindow(8, 20, 12, 60, 0x1F, 0x1E, Text("12345678"), Text("T"), kWithShadow);
    EXPECT_EQ(WindowCount, 1);
    ASSERT_NE(TopWindow, nullptr);
    EXPECT_EQ(TopWindow->bottom, 13);
    EXPECT_EQ(TopWindow->right, 62);
    // Written over after opening: still given back.
    FillBox(8, 20, 13, 62, 0x42, 'x');
    CloseWindow();
    EXPECT_EQ(WindowCount, 0);
    EXPECT_EQ(TopWindow, nullptr);
    EXPECT_EQ(ScreenSnapshot(), before);
}

}  // namespace
