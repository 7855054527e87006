// The tally of the whole counts the driver keeps on Linux.
#include "driver_stats.h"

namespace zuv {

bool TallyIsWhole;
uint64_t WholeStartSeconds;

namespace {

enum : uint64_t { kSecondsPerMinute = 60 };

}  // namespace

bool BuildWholeTally()
{
    uint32_t counts[kScanCodes + 1];
    uint64_t start;
    TallyIsWhole = DriverWholeCounts(counts, &start);
    if (!TallyIsWhole) return false;
    WholeStartSeconds = start;
    TotalPresses = 0;
    for (uint16_t scan = 1; scan <= kScanCodes; ++scan) {
        KeyTally& entry = TallyTable[scan - 1];
        entry.scan = scan;
        entry.count = counts[scan];
        TotalPresses += entry.count;
    }
    return true;
}

PressTotal PressRateNow()
{
    if (!TallyIsWhole) return static_cast<PressTotal>(PressRate(static_cast<int32_t>(TotalPresses), ElapsedMinuteTicks()));
    uint64_t now = UtcSeconds();
    uint64_t elapsed = now > WholeStartSeconds ? now - WholeStartSeconds : 0;
    if (elapsed == 0) return TotalPresses;
    // At most 88 * (2^32 - 1) * 60: far inside 64 bits.
    return static_cast<PressTotal>(TotalPresses * kSecondsPerMinute / elapsed);
}

}  // namespace zuv
