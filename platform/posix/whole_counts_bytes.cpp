#include "whole_counts_bytes.h"

#include <string.h>

namespace {

uint64_t LittleEndian(const uint8_t* bytes, unsigned count)
{
    uint64_t value = 0;
    for (unsigned i = count; i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

}  // namespace

bool DecodeWholeCounts(const uint8_t* bytes, WholeCounts* whole)
{
    *whole = WholeCounts();
    auto at = [bytes](uint16_t offset) { return bytes + (offset - kWholeCountsOffset); };
    if (memcmp(at(kWholeCountsMarkOffset), kWholeCountsMark, kWholeCountsMarkBytes) != 0) return false;
    if (LittleEndian(at(kWholeCountsVersionOffset), 2) != kWholeCountsVersion) return false;
    whole->startSeconds = LittleEndian(at(kWholeStartOffset), 8);
    for (uint16_t scan = kFirstScanCode; scan <= kLastScanCode; ++scan)
        whole->counts[scan] = static_cast<uint32_t>(LittleEndian(at(WholeCountOffset(scan)), kWholeCountBytes));
    return true;
}
