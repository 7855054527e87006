// Attribute bytes as terminal colours.
#include <gtest/gtest.h>

#include "platform/host/colours.h"
#include "platform/host/curses_api.h"

namespace {

struct Case {
    uint8_t attribute;
    bool blinking;
    ColourDepth depth;
    CellLook look;  // foreground, background, bold, blink, reverse
};

void ExpectLooks(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        CellLook look = LookOf(c.attribute, c.blinking, c.depth);
        std::string name = "attribute " + std::to_string(c.attribute) + " depth " + std::to_string(int(c.depth)) +
                           (c.blinking ? " blinking" : " bright");
        EXPECT_EQ(look.foreground, c.look.foreground) << name;
        EXPECT_EQ(look.background, c.look.background) << name;
        EXPECT_EQ(look.bold, c.look.bold) << name;
        EXPECT_EQ(look.blink, c.look.blink) << name;
        EXPECT_EQ(look.reverse, c.look.reverse) << name;
    }
}

const ColourDepth k16 = ColourDepth::Sixteen;
const ColourDepth k8 = ColourDepth::Eight;
const ColourDepth kMono = ColourDepth::None;

// The PC counts blue as 1 and red as 4, curses the other way round.
TEST(Colours, PcColoursInCursesOrder)
{
    ExpectLooks({
        {0x07, true, k16, {COLOR_WHITE, COLOR_BLACK, false, false, false}},
        {0x1F, true, k16, {COLOR_WHITE + 8, COLOR_BLUE, false, false, false}},
        {0x4E, true, k16, {COLOR_YELLOW + 8, COLOR_RED, false, false, false}},
        {0x62, true, k16, {COLOR_GREEN, COLOR_YELLOW, false, false, false}},
        {0x35, true, k16, {COLOR_MAGENTA, COLOR_CYAN, false, false, false}},
        {0x70, true, k16, {COLOR_BLACK, COLOR_WHITE, false, false, false}},
        {0x08, true, k16, {COLOR_BLACK + 8, COLOR_BLACK, false, false, false}},
        {0x09, true, k16, {COLOR_BLUE + 8, COLOR_BLACK, false, false, false}},
        {0x0C, true, k16, {COLOR_RED + 8, COLOR_BLACK, false, false, false}},
    });
}

TEST(Colours, BitSevenBlinksOrBrightensTheBackground)
{
    ExpectLooks({
        {0x9F, true, k16, {COLOR_WHITE + 8, COLOR_BLUE, false, true, false}},
        {0x9F, false, k16, {COLOR_WHITE + 8, COLOR_BLUE + 8, false, false, false}},
        {0xF0, false, k16, {COLOR_BLACK, COLOR_WHITE + 8, false, false, false}},
        {0xC4, false, k16, {COLOR_RED, COLOR_RED + 8, false, false, false}},
        {0xC4, true, k8, {COLOR_RED, COLOR_RED, false, true, false}},
    });
}

// Eight colours: bright foregrounds in bold, bright backgrounds dark.
TEST(Colours, EightColourTerminals)
{
    ExpectLooks({
        {0x1F, true, k8, {COLOR_WHITE, COLOR_BLUE, true, false, false}},
        {0x1B, true, k8, {COLOR_CYAN, COLOR_BLUE, true, false, false}},
        {0x70, true, k8, {COLOR_BLACK, COLOR_WHITE, false, false, false}},
        {0xE1, false, k8, {COLOR_BLUE, COLOR_YELLOW, false, false, false}},
    });
}

// Without colours a light background is shown reversed.
TEST(Colours, TerminalsWithoutColours)
{
    ExpectLooks({
        {0x07, true, kMono, {kNoColour, kNoColour, false, false, false}},
        {0x1F, true, kMono, {kNoColour, kNoColour, true, false, false}},
        {0x70, true, kMono, {kNoColour, kNoColour, false, false, true}},
        {0x30, true, kMono, {kNoColour, kNoColour, false, false, true}},
        {0x3E, true, kMono, {kNoColour, kNoColour, true, false, false}},
        {0x87, true, kMono, {kNoColour, kNoColour, false, true, false}},
        {0x87, false, kMono, {kNoColour, kNoColour, false, false, false}},
        {0xF1, false, kMono, {kNoColour, kNoColour, false, false, true}},
    });
}

TEST(Colours, DepthFromTheTerminalsColourCount)
{
    EXPECT_EQ(DepthForColours(256), k16);
    EXPECT_EQ(DepthForColours(16), k16);
    EXPECT_EQ(DepthForColours(8), k8);
    EXPECT_EQ(DepthForColours(2), kMono);
    EXPECT_EQ(DepthForColours(-1), kMono);
    EXPECT_EQ(PoorerDepth(k16), k8);
    EXPECT_EQ(PoorerDepth(k8), kMono);
    EXPECT_EQ(PoorerDepth(kMono), kMono);
}

}  // namespace
