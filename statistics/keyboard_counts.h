// The counts the keyboard picture shows, whatever the driver keeps them in:
// the presses of every make code, their total, the time since counting began
// and the presses per minute.
#ifndef ZUV_STATISTICS_KEYBOARD_COUNTS_H
#define ZUV_STATISTICS_KEYBOARD_COUNTS_H

#include <stdint.h>

#include "platform/driver_block.h"

namespace zuv {

struct KeyboardCounts {
    uint32_t presses[kLastScanCode + 1];  // by make code; [0] is not used
    uint64_t total;
    uint32_t elapsedSeconds;
    uint32_t perMinute;     // as the report gives it, the fraction dropped
    uint32_t countLimit;    // where each count stops (255 in the DOS block), 0: nowhere
};

// From the block of the DOS layout, read as the report reads it (one byte a
// key, stopping at 255; the start as BIOS ticks of the day). False when the
// driver is not loaded.
bool CountsFromBlock(KeyboardCounts* counts);

// The largest count of all.
uint32_t MostPresses(const KeyboardCounts& counts);

}  // namespace zuv

#endif
