// The choice menu's moves, wraps, Enter and Esc.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "tests/support/screen_text.h"

namespace {

TEST(Menu, AddDrawsTheTextBetweenBlanks)
{
    HeadlessReset();
    MenuReset(0x3B, 0x5B);
    MenuAdd(12, 37, Text("Да"));
    EXPECT_EQ(ScreenChars(12, 37, 4), " Да ");
    EXPECT_EQ(ScreenAttrs(12, 37, 4), std::vector<uint8_t>(4, 0x3B));
}

}  // namespace
