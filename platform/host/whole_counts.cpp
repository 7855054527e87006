#include "whole_counts.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

namespace {

// Typing changes a count a few times a second at most: two reads alike come
// at once, the tries only cover a reader held up in between.
const int kReadTries = 8;

bool ReadWholeBytes(const DriverView& view, uint8_t* bytes)
{
    ssize_t n;
    do {
        n = pread(view.fd, bytes, kWholeCountsBytes, kWholeCountsOffset);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(kWholeCountsBytes);
}

}  // namespace

bool ReadWholeCountsFrom(const DriverView& view, WholeCounts* whole)
{
    *whole = WholeCounts();
    uint8_t bytes[kWholeCountsBytes], again[kWholeCountsBytes];
    if (view.fd < 0 || !ReadWholeBytes(view, bytes)) return false;
    // A count read while the driver stored it could be half old, half new.
    for (int i = 0; i < kReadTries; ++i) {
        if (!ReadWholeBytes(view, again)) return false;
        if (memcmp(bytes, again, kWholeCountsBytes) == 0) return DecodeWholeCounts(bytes, whole);
        memcpy(bytes, again, kWholeCountsBytes);
    }
    return false;
}
