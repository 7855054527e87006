#include "ticks.h"

#include <time.h>

namespace {

const uint64_t kMicrosecondsPerDay = 86400ull * 1000000ull;

}  // namespace

uint32_t TicksAtTimeOfDay(uint64_t microseconds)
{
    // The timer ticks 1193182 / 65536 times a second, but DOS (and DOSBox)
    // take a day as exactly 1800B0h ticks, and so do we: the count reaches
    // it at midnight and never before. A day of microseconds times 1800B0h
    // stays far below 2^64.
    uint64_t ticks = microseconds * kBiosTicksPerDay / kMicrosecondsPerDay;
    // A leap second lands in the new day.
    return static_cast<uint32_t>(ticks % kBiosTicksPerDay);
}

uint32_t TicksNow()
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    uint64_t seconds = static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec;
    return TicksAtTimeOfDay(seconds * 1000000 + static_cast<uint64_t>(now.tv_nsec / 1000));
}
