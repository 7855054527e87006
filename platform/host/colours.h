// How an attribute byte of the PC's text screen looks on a terminal.
#ifndef ZUV_PLATFORM_HOST_COLOURS_H
#define ZUV_PLATFORM_HOST_COLOURS_H

#include <stdint.h>

// What the terminal can show: no colours, the 8 dark ones (bright
// foregrounds through bold), or all 16.
enum class ColourDepth { None, Eight, Sixteen };

ColourDepth DepthForColours(int colours);

// The next poorer depth, for when the terminal runs out of colour pairs.
ColourDepth PoorerDepth(ColourDepth depth);

struct CellLook {
    int16_t foreground;  // curses colour numbers; kNoColour at depth None
    int16_t background;
    bool bold;
    bool blink;
    bool reverse;
};
enum : int16_t { kNoColour = -1 };

// blinking: attribute bit 7 makes the cell blink (1) or gives it a bright
// background (0), as the PC's blink switch says.
CellLook LookOf(uint8_t attribute, bool blinking, ColourDepth depth);

#endif
