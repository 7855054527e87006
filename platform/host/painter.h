// Draws the program's cells into the curses screen (not yet onto the
// terminal: a refresh sends what changed).
#ifndef ZUV_PLATFORM_HOST_PAINTER_H
#define ZUV_PLATFORM_HOST_PAINTER_H

#include "colours.h"
#include "screen_state.h"

// Draws the cells that differ from the last call, or all of them when
// everything is set (after a start, a resize or a change of depth or blink).
void PaintCells(const ScreenState& screen, ColourDepth depth, bool everything);

#endif
