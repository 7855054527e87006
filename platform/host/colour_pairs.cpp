#include "colour_pairs.h"

#include "curses_api.h"

namespace {

const int kColours = 16;
// Enough for every foreground and background of the PC; pair 0 is the
// terminal's own default and is not changed.
const int kLargestPair = kColours * kColours;

short PairNumbers[kColours][kColours];  // 0: not set up yet
bool RefusedPairs[kColours][kColours];
short LastPair;

}  // namespace

void ResetColourPairs()
{
    for (int f = 0; f < kColours; ++f)
        for (int b = 0; b < kColours; ++b) {
            PairNumbers[f][b] = 0;
            RefusedPairs[f][b] = false;
        }
    LastPair = 0;
}

bool FindColourPair(const CellLook& look, short* pair)
{
    *pair = 0;
    if (look.foreground == kNoColour || look.background == kNoColour) return true;
    short& known = PairNumbers[look.foreground][look.background];
    if (known != 0) {
        *pair = known;
        return true;
    }
    if (RefusedPairs[look.foreground][look.background]) return false;
    short next = static_cast<short>(LastPair + 1);
    if (next > kLargestPair || next >= COLOR_PAIRS || init_pair(next, look.foreground, look.background) == ERR) {
        RefusedPairs[look.foreground][look.background] = true;
        return false;
    }
    LastPair = next;
    known = next;
    *pair = next;
    return true;
}
