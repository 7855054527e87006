// The whole counts the driver on Linux keeps after its block, read from its
// shared memory object.
#ifndef ZUV_PLATFORM_HOST_WHOLE_COUNTS_H
#define ZUV_PLATFORM_HOST_WHOLE_COUNTS_H

#include "../posix/whole_counts_bytes.h"
#include "driver_shm.h"

// The whole counts of the driver's object (DriverObjectName), opened as
// DriverQuery opens it when it is not open yet. False, with *whole zeroed,
// when there is no driver or its object has no whole counts (no mark, another
// version, too short, or changing faster than it can be read): then only the
// block's bytes (DriverByte) are there.
bool ReadWholeCounts(WholeCounts* whole);

// The same from an open view.
bool ReadWholeCountsFrom(const DriverView& view, WholeCounts* whole);

#endif
