// How dark a key is drawn: its share of the presses against the most pressed
// key's, in five steps from "not pressed" to "among the most pressed". The
// keyboard screen and the SVG picture both shade from this one table.
#ifndef ZUV_STATISTICS_KEY_SHADES_H
#define ZUV_STATISTICS_KEY_SHADES_H

#include <stdint.h>

namespace zuv {

struct KeyShade {
    uint8_t character;  // code page 866, filling the key's lowest row on the screen
    uint8_t attribute;  // the key's cells on the screen
    char fill[8];       // the key in the picture, #rrggbb
    char ink[8];        // its texts there
};

enum : uint8_t { kShadeSteps = 5 };
extern const KeyShade kKeyShades[kShadeSteps];

// 0 for a key not pressed; otherwise step s (1..4) when the key has more than
// (s - 1) quarters of the most presses and at most s quarters. most is the
// largest count of all; a count above it is taken as it.
uint8_t ShadeStep(uint32_t count, uint32_t most);

// Where step s (1..4) ends, in tenths of a per cent of all presses: s
// quarters of the most pressed key's share, rounded down. 0 when nothing is
// counted.
uint32_t ShadeStepEndTenths(uint8_t step, uint32_t most, uint64_t total);

}  // namespace zuv

#endif
