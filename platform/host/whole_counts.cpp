#include "whole_counts.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

namespace {

enum : size_t { kWholeBytes = kDriverObjectBytes - kWholeCountsOffset };
// Typing changes a count a few times a second at most: two reads alike come
// at once, the tries only cover a reader held up in between.
const int kReadTries = 8;

bool ReadWholeBytes(const DriverView& view, uint8_t* bytes)
{
    ssize_t n;
    do {
        n = pread(view.fd, bytes, kWholeBytes, kWholeCountsOffset);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(kWholeBytes);
}

uint64_t LittleEndian(const uint8_t* bytes, unsigned count)
{
    uint64_t value = 0;
    for (unsigned i = count; i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

const uint8_t* At(const uint8_t* bytes, uint16_t offset) { return bytes + (offset - kWholeCountsOffset); }

}  // namespace

bool ReadWholeCountsFrom(const DriverView& view, WholeCounts* whole)
{
    *whole = WholeCounts();
    if (view.fd < 0) return false;
    uint8_t bytes[kWholeBytes], again[kWholeBytes];
    if (!ReadWholeBytes(view, bytes)) return false;
    bool steady = false;
    for (int i = 0; i < kReadTries && !steady; ++i) {
        if (!ReadWholeBytes(view, again)) return false;
        steady = memcmp(bytes, again, kWholeBytes) == 0;
        memcpy(bytes, again, kWholeBytes);
    }
    if (!steady) return false;
    if (memcmp(At(bytes, kWholeCountsMarkOffset), kWholeCountsMark, kWholeCountsMarkBytes) != 0) return false;
    if (LittleEndian(At(bytes, kWholeCountsVersionOffset), 2) != kWholeCountsVersion) return false;
    whole->startSeconds = LittleEndian(At(bytes, kWholeStartOffset), 8);
    for (uint16_t scan = kFirstScanCode; scan <= kLastScanCode; ++scan)
        whole->counts[scan] = static_cast<uint32_t>(LittleEndian(At(bytes, WholeCountOffset(scan)), kWholeCountBytes));
    return true;
}
