// The BIOS timer count: about 18.2 ticks a second since midnight.
#ifndef ZUV_PLATFORM_POSIX_TICKS_H
#define ZUV_PLATFORM_POSIX_TICKS_H

#include <stdint.h>

// The count goes back to 0 when it reaches one day's worth.
enum : uint32_t { kBiosTicksPerDay = 0x1800B0 };

// The count at a time of day given in microseconds since midnight.
uint32_t TicksAtTimeOfDay(uint64_t microseconds);

// The count now, from the local time of day.
uint32_t TicksNow();

#endif
