// The BIOS tick count from the local time of day.
#include <time.h>

#include "../platform.h"
#include "ticks.h"

namespace {

uint32_t TicksNow()
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    uint64_t seconds = static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec;
    return TicksAtTimeOfDay(seconds * 1000000 + static_cast<uint64_t>(now.tv_nsec / 1000));
}

}  // namespace

uint16_t BiosTicksLow() { return static_cast<uint16_t>(TicksNow()); }

uint8_t BiosTicksHigh() { return static_cast<uint8_t>(TicksNow() >> 16); }
