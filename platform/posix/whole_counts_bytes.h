// The whole counts out of the bytes of the driver's object on Linux, laid out
// as platform/driver_block.h describes them; the terminal machine reads them
// from the object, the headless one from the block a test gives it.
#ifndef ZUV_PLATFORM_POSIX_WHOLE_COUNTS_BYTES_H
#define ZUV_PLATFORM_POSIX_WHOLE_COUNTS_BYTES_H

#include <stddef.h>
#include <stdint.h>

#include "../driver_block.h"

struct WholeCounts {
    // When counting began: UTC seconds since 1970-01-01.
    uint64_t startSeconds = 0;
    // counts[c]: the presses of make code c = 1..88; counts[0] stays 0.
    uint32_t counts[kScanCodes + 1] = {};
};

// The bytes from kWholeCountsOffset to the object's end.
enum : size_t { kWholeCountsBytes = kDriverObjectBytes - kWholeCountsOffset };

// From bytes (kWholeCountsBytes of them, from kWholeCountsOffset on): true
// with the counts and the start when they carry the mark and version 1;
// false with *whole zeroed otherwise.
bool DecodeWholeCounts(const uint8_t* bytes, WholeCounts* whole);

#endif
