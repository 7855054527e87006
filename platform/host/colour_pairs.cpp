#include "colour_pairs.h"

#include "curses_api.h"

namespace {

const int kColours = 16;
// Enough for every foreground and background of the PC; pair 0 is the
// terminal's own default and is not changed.
const int kLargestPair = kColours * kColours;

short pairOf[kColours][kColours];  // 0: not set up yet
bool refused[kColours][kColours];
short lastPair;

}  // namespace

void ResetColourPairs()
{
    for (int f = 0; f < kColours; ++f)
        for (int b = 0; b < kColours; ++b) {
            pairOf[f][b] = 0;
            refused[f][b] = false;
        }
    lastPair = 0;
}

bool FindColourPair(const CellLook& look, short* pair)
{
    *pair = 0;
    if (look.foreground == kNoColour || look.background == kNoColour) return true;
    short& known = pairOf[look.foreground][look.background];
    if (known != 0) {
        *pair = known;
        return true;
    }
    if (refused[look.foreground][look.background]) return false;
    short next = static_cast<short>(lastPair + 1);
    if (next > kLargestPair || next >= COLOR_PAIRS || init_pair(next, look.foreground, look.background) == ERR) {
        refused[look.foreground][look.background] = true;
        return false;
    }
    lastPair = next;
    known = next;
    *pair = next;
    return true;
}
