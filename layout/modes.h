// The three modes a layout types in, for every program that reads a record
// mode by mode: the mode's word in zuvkeymap's table, its name where people
// read it, the record bytes of its lower and upper case, and its Caps Lock
// switch, a bit of kCapsFlags (0: the mode has none).
#ifndef ZUV_LAYOUT_MODES_H
#define ZUV_LAYOUT_MODES_H

#include <stdint.h>

#include "layout/layout_file.h"

namespace zuv {

enum Mode : uint8_t { kModeNormal, kModeRussian, kModeFrame, kModeCount };

struct ModeFields {
    const char* word;
    const char* name;
    uint8_t lower;
    uint8_t upper;
    uint8_t capsBit;
};

constexpr ModeFields kModes[kModeCount] = {
    {"normal", "normal", kNormalLower, kNormalUpper, kCapsNormal},
    {"russian", "Russian", kRussianLower, kRussianUpper, kCapsRussian},
    {"frame", "frame", kFrameLower, kFrameUpper, 0},
};

constexpr uint8_t CapsSwitchBits()
{
    uint8_t bits = 0;
    for (const ModeFields& mode : kModes) bits = static_cast<uint8_t>(bits | mode.capsBit);
    return bits;
}

// The bits of kCapsFlags that are modes' switches; the others are the record's own.
enum : uint8_t { kCapsSwitchBits = CapsSwitchBits() };

}  // namespace zuv

#endif
