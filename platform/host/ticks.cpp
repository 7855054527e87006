#include "ticks.h"

namespace {

const uint64_t kMicrosecondsPerDay = 86400ull * 1000000ull;

}  // namespace

uint32_t TicksAtTimeOfDay(uint64_t microseconds)
{
    // The timer ticks 1193182 / 65536 times a second, but DOS (and DOSBox)
    // take a day as exactly 1800B0h ticks, and so do we: the count reaches
    // it at midnight and never before. A day of microseconds times 1800B0h
    // stays far below 2^64.
    uint64_t ticks = microseconds * kTicksPerDay / kMicrosecondsPerDay;
    // A leap second lands in the new day.
    return static_cast<uint32_t>(ticks % kTicksPerDay);
}
