// The BIOS tick count from the local time of day, and the time itself.
#include <time.h>

#include "../platform.h"
#include "../posix/ticks.h"

uint16_t BiosTicksLow() { return static_cast<uint16_t>(TicksNow()); }

uint8_t BiosTicksHigh() { return static_cast<uint8_t>(TicksNow() >> 16); }

uint64_t UtcSeconds()
{
    time_t now = time(nullptr);
    return now < 0 ? 0 : static_cast<uint64_t>(now);
}
