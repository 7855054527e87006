// Standard output lines for a UTF-8 terminal.
#include <gtest/gtest.h>

#include "platform/host/glyphs.h"

namespace {

TEST(OutputLineForTerminal, ShowsTheSignsAboveTheAsciiRangeAndKeepsControls)
{
    const uint8_t line[] = {'\r', '\n', 'Z', ' ', 0xFE, ' ', 0x80, 0xFC, '\n'};
    EXPECT_EQ(OutputLineForTerminal(line, sizeof line), std::string(u8"\r\nZ ■ А№\n"));
}

}  // namespace
