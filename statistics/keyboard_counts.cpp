#include "keyboard_counts.h"

#include "driver_stats.h"

namespace zuv {

bool CountsFromBlock(KeyboardCounts* counts)
{
    if (!QueryDriver()) return false;
    BuildTally();
    counts->presses[0] = 0;
    for (uint16_t scan = kFirstScanCode; scan <= kLastScanCode; ++scan)
        counts->presses[scan] = TallyTable[scan - 1].count;
    counts->total = static_cast<uint64_t>(TotalPresses);
    int32_t ticks = ElapsedMinuteTicks();
    // A minute is 1092 ticks here, as the report counts them.
    counts->elapsedSeconds = static_cast<uint32_t>(static_cast<uint64_t>(ticks) * 60 / kTicksPerMinute);
    counts->perMinute = static_cast<uint32_t>(PressRate(TotalPresses, ticks));
    counts->countLimit = kCounterLimit;
    return true;
}

uint32_t MostPresses(const KeyboardCounts& counts)
{
    uint32_t most = 0;
    for (uint16_t scan = kFirstScanCode; scan <= kLastScanCode; ++scan)
        if (counts.presses[scan] > most) most = counts.presses[scan];
    return most;
}

}  // namespace zuv
