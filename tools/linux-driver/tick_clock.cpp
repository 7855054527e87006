#include "tick_clock.h"

#include <time.h>

#include "platform/host/ticks.h"

uint32_t TicksNow()
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    uint64_t seconds = static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec;
    return TicksAtTimeOfDay(seconds * 1000000 + static_cast<uint64_t>(now.tv_nsec / 1000));
}

uint32_t TicksBefore(uint32_t now, uint32_t age)
{
    return (now % kTicksPerDay + kTicksPerDay - age % kTicksPerDay) % kTicksPerDay;
}
