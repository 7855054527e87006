// The terminal machine reads the whole counts of the driver's object.
#include "platform/host/whole_counts.h"
#include "statistics/linux/counts_source.h"

namespace zuv {

bool WholeCountsOfDriver(uint32_t* presses, uint64_t* startSeconds)
{
    WholeCounts whole;
    if (!ReadWholeCounts(&whole)) return false;
    for (int scan = kFirstScanCode; scan <= kLastScanCode; ++scan) presses[scan] = whole.counts[scan];
    *startSeconds = whole.startSeconds;
    return true;
}

}  // namespace zuv
