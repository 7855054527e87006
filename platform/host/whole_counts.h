// The whole counts the driver on Linux keeps after its block, laid out as
// platform/driver_block.h describes them.
#ifndef ZUV_PLATFORM_HOST_WHOLE_COUNTS_H
#define ZUV_PLATFORM_HOST_WHOLE_COUNTS_H

#include <stdint.h>

#include "../driver_block.h"
#include "driver_shm.h"

struct WholeCounts {
    // When counting began: UTC seconds since 1970-01-01.
    uint64_t startSeconds = 0;
    // counts[c]: the presses of make code c = 1..88; counts[0] stays 0.
    uint32_t counts[kScanCodes + 1] = {};
};

// The whole counts of the driver's object (DriverObjectName), opened as
// DriverQuery opens it when it is not open yet. False, with *whole zeroed,
// when there is no driver or its object has no whole counts (no mark, another
// version, too short, or changing faster than it can be read): then only the
// block's bytes (DriverByte) are there.
bool ReadWholeCounts(WholeCounts* whole);

// The same from an open view.
bool ReadWholeCountsFrom(const DriverView& view, WholeCounts* whole);

#endif
