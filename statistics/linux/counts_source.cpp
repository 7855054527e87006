#include "counts_source.h"

#include <time.h>

namespace zuv {

namespace {

int64_t StartSeconds;
int64_t ReadSeconds;

}  // namespace

bool ReadKeyboardCounts(KeyboardCounts* counts)
{
    // The block is asked for first: whole counts or not, it says whether the
    // driver is there.
    if (!CountsFromBlock(counts)) return false;
    ReadSeconds = static_cast<int64_t>(time(nullptr));
    uint64_t start = 0;
    if (!WholeCountsOfDriver(counts->presses, &start)) {
        StartSeconds = ReadSeconds - counts->elapsedSeconds;
        return true;
    }
    counts->presses[0] = 0;
    counts->total = 0;
    for (int scan = kFirstScanCode; scan <= kLastScanCode; ++scan) counts->total += counts->presses[scan];
    // A start after now (a clock set back since) counts as no time at all.
    uint64_t elapsed = static_cast<int64_t>(start) < ReadSeconds ? static_cast<uint64_t>(ReadSeconds) - start : 0;
    if (elapsed > UINT32_MAX) elapsed = UINT32_MAX;
    counts->elapsedSeconds = static_cast<uint32_t>(elapsed);
    // Presses per minute, the fraction dropped, as the report's rate; within
    // no time at all, every press fell in the current minute.
    uint64_t perMinute = elapsed == 0 ? counts->total : counts->total * 60 / elapsed;
    counts->perMinute = perMinute > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(perMinute);
    counts->countLimit = 0;
    StartSeconds = static_cast<int64_t>(start);
    return true;
}

int64_t CountsStartSeconds() { return StartSeconds; }
int64_t CountsReadSeconds() { return ReadSeconds; }

}  // namespace zuv
