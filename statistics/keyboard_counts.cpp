#include "keyboard_counts.h"

#include "driver_stats.h"

namespace zuv {

bool CountsFromDriver(KeyboardCounts* counts)
{
    if (!QueryDriver()) return false;
    BuildTally();
    counts->presses[0] = 0;
    for (uint16_t scan = kFirstScanCode; scan <= kLastScanCode; ++scan)
        counts->presses[scan] = TallyTable[scan - 1].count;
    counts->total = static_cast<uint64_t>(TotalPresses);
    counts->startSeconds = 0;
    counts->readSeconds = 0;
    if constexpr (kWholeCounts) {
        counts->readSeconds = UtcSeconds();
        if (TallyIsWhole) {
            uint64_t start = WholeStartSeconds;
            uint64_t elapsed = counts->readSeconds > start ? counts->readSeconds - start : 0;
            counts->elapsedSeconds = elapsed > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(elapsed);
            uint64_t perMinute = PressRateNow();
            counts->perMinute = perMinute > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(perMinute);
            counts->countLimit = 0;
            counts->startSeconds = start;
            return true;
        }
    }
    int32_t ticks = ElapsedMinuteTicks();
    // A minute is 1092 ticks here, as the report counts them.
    counts->elapsedSeconds = static_cast<uint32_t>(static_cast<uint64_t>(ticks) * 60 / kTicksPerMinute);
    counts->perMinute = static_cast<uint32_t>(PressRate(static_cast<int32_t>(TotalPresses), ticks));
    counts->countLimit = kCounterLimit;
    if (counts->readSeconds > counts->elapsedSeconds) counts->startSeconds = counts->readSeconds - counts->elapsedSeconds;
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
