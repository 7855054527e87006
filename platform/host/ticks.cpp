#include "ticks.h"

namespace {

const uint64_t kTimerInputHertz = 1193182;  // the timer chip's clock
const uint64_t kTimerDivisor = 65536;       // the BIOS programs it to tick every 65536 cycles
const uint64_t kMicrosecondsPerSecond = 1000000;

}  // namespace

uint32_t TicksAtTimeOfDay(uint64_t microseconds)
{
    // A day has 8.64e10 microseconds: times 1193182 stays far below 2^64.
    uint64_t ticks = microseconds * kTimerInputHertz / (kTimerDivisor * kMicrosecondsPerSecond);
    // The BIOS wraps when the count reaches a day's worth, a fraction of a
    // tick before midnight; a leap second lands in the new day as well.
    return static_cast<uint32_t>(ticks % kTicksPerDay);
}
