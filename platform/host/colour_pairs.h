// Colour pairs of the terminal, taken as the screen needs them.
#ifndef ZUV_PLATFORM_HOST_COLOUR_PAIRS_H
#define ZUV_PLATFORM_HOST_COLOUR_PAIRS_H

#include "colours.h"

// Forgets every pair: for a terminal just started.
void ResetColourPairs();

// The pair of the look's colours, set up on first use. False when the
// terminal has no pair left for it. A look without colours is pair 0.
bool FindColourPair(const CellLook& look, short* pair);

#endif
