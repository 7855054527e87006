// What the program's screen holds: the visible cells, the cursor and the
// blink switch, as the terminal is to show them.
#ifndef ZUV_PLATFORM_HOST_SCREEN_STATE_H
#define ZUV_PLATFORM_HOST_SCREEN_STATE_H

#include <stdint.h>

struct ScreenState {
    const uint8_t* cells;  // the visible 80x25 cells, character then attribute
    uint8_t cursorRow;     // a row or column off the screen hides the cursor
    uint8_t cursorColumn;
    bool blinking;         // attribute bit 7 blinks (true) or brightens the background
};

// The screen of this process (the cell buffer starts blank, in 07h).
ScreenState CurrentScreen();

#endif
