// The ZUV driver's statistics request, answered through shared memory.
#include "../platform.h"
#include "../driver_block.h"
#include "driver_shm.h"
#include "whole_counts.h"

namespace {

DriverView BlockView;

}  // namespace

bool DriverQuery() { return OpenDriverView(DriverObjectName(), kDriverBlockBytes, kDriverObjectGroup, &BlockView); }

uint8_t DriverByte(uint16_t offset) { return DriverViewByte(BlockView, offset); }

bool ReadWholeCounts(WholeCounts* whole)
{
    if (BlockView.fd < 0 && !DriverQuery()) {
        *whole = WholeCounts();
        return false;
    }
    return ReadWholeCountsFrom(BlockView, whole);
}

bool DriverWholeCounts(uint32_t* counts, uint64_t* startSeconds)
{
    WholeCounts whole;
    bool kept = ReadWholeCountsFrom(BlockView, &whole);
    for (uint16_t scan = 0; scan <= kLastScanCode; ++scan) counts[scan] = whole.counts[scan];
    *startSeconds = whole.startSeconds;
    return kept;
}
