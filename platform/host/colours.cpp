// The PC's colours are numbered blue = 1, red = 4; curses numbers them the
// other way round (red = 1, blue = 4), so every colour goes through a table.
#include "colours.h"

#include "curses_api.h"

namespace {

const int16_t kCursesOfPcColour[8] = {
    COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN, COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};
const int16_t kBrightOffset = 8;
const uint8_t kBrightBit = 0x08;
const uint8_t kBlinkBit = 0x80;

// Lightness of the 16 PC colours (0.299 R + 0.587 G + 0.114 B of the VGA
// palette): without colours, a cell lighter behind than in front is shown
// reversed, so that black on grey stays dark on light.
const uint8_t kLightness[16] = {0, 19, 100, 119, 51, 70, 101, 170, 85, 104, 185, 204, 136, 155, 236, 255};

}  // namespace

ColourDepth DepthForColours(int colours)
{
    if (colours >= 16) return ColourDepth::Sixteen;
    if (colours >= 8) return ColourDepth::Eight;
    return ColourDepth::None;
}

ColourDepth PoorerDepth(ColourDepth depth)
{
    return depth == ColourDepth::Sixteen ? ColourDepth::Eight : ColourDepth::None;
}

CellLook LookOf(uint8_t attribute, bool blinking, ColourDepth depth)
{
    uint8_t foreground = attribute & 0x0F;
    uint8_t background = (attribute >> 4) & 0x07;
    bool bit7 = (attribute & kBlinkBit) != 0;
    if (bit7 && !blinking) background |= kBrightBit;

    CellLook look = {kNoColour, kNoColour, false, bit7 && blinking, false};
    switch (depth) {
    case ColourDepth::Sixteen:
        look.foreground = static_cast<int16_t>(kCursesOfPcColour[foreground & 7] + ((foreground & kBrightBit) ? kBrightOffset : 0));
        look.background = static_cast<int16_t>(kCursesOfPcColour[background & 7] + ((background & kBrightBit) ? kBrightOffset : 0));
        break;
    case ColourDepth::Eight:
        look.foreground = kCursesOfPcColour[foreground & 7];
        look.background = kCursesOfPcColour[background & 7];
        look.bold = (foreground & kBrightBit) != 0;
        break;
    case ColourDepth::None:
        look.bold = (foreground & kBrightBit) != 0;
        look.reverse = kLightness[background] > kLightness[foreground];
        break;
    }
    return look;
}
