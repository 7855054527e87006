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
    // Where the time is known (Linux), in UTC seconds since 1970: when
    // counting began and when the counts were read. From the block alone the
    // start is the read less the time since its start ticks.
    uint64_t startSeconds;
    uint64_t readSeconds;
};

// The driver's counts as the report takes them: its whole counts where it
// keeps them, else the block's bytes (each stopping at 255, the start as BIOS
// ticks of the day). False when the driver is not loaded.
bool CountsFromDriver(KeyboardCounts* counts);

// The largest count of all.
uint32_t MostPresses(const KeyboardCounts& counts);

}  // namespace zuv

#endif
