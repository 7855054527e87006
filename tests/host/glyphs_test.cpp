// Standard output lines for a UTF-8 terminal, and for a file or a pipe.
#include <gtest/gtest.h>

#include "platform/host/glyphs.h"

namespace {

TEST(OutputLineForTerminal, ShowsTheSignsAboveTheAsciiRangeAndKeepsControls)
{
    const uint8_t line[] = {'\r', '\n', 'Z', ' ', 0xFE, ' ', 0x80, 0xFC, '\n'};
    EXPECT_EQ(OutputLineForTerminal(line, sizeof line), std::string(u8"\r\nZ ■ А№\n"));
}

TEST(OutputLineForFile, IsUtf8WithLinuxLineEnds)
{
    struct Case {
        std::string line;  // code page 866, as the program writes it
        std::string file;  // UTF-8, as the file gets it
    };
    const Case cases[] = {
        {"\r\nZ \xFE \x80\xFC\n\r\n", "\nZ \xE2\x96\xA0 \xD0\x90\xE2\x84\x96\n\n"},
        {"ZUV not loaded\r\n", "ZUV not loaded\n"},
        // Only a CR before an LF is a line end's; others stay.
        {"a\rb\r", "a\rb\r"},
        {"\r\r\n\n", "\r\n\n"},
        {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputLineForFile(reinterpret_cast<const uint8_t*>(c.line.data()), c.line.size()), c.file)
            << c.line;
}

}  // namespace
