// Driver blocks for the tests: start ticks and the 88 press counters, with
// the bytes between and after them set to a filler.
#ifndef ZUV_TESTS_STATISTICS_STATS_BLOCK_H
#define ZUV_TESTS_STATISTICS_STATS_BLOCK_H

#include <stdint.h>

#include <array>
#include <vector>

// counts[s] for scan code s = 1..88; counts[0] is unused.
typedef std::array<uint8_t, 89> KeyCounts;

inline std::vector<uint8_t> StatsBlock(const KeyCounts& counts, uint16_t startLow, uint8_t startHigh,
                                       uint8_t filler = 0, size_t size = 180)
{
    std::vector<uint8_t> block(size, filler);
    block[0] = static_cast<uint8_t>(startLow);
    block[1] = static_cast<uint8_t>(startLow >> 8);
    block[2] = startHigh;
    for (int s = 1; s <= 88; ++s) block[2 * s + 3] = counts[s];
    return block;
}

// counts[s] for scan code s = 1..88, whole.
typedef std::array<uint32_t, 89> WholeKeyCounts;

// The object of the driver on Linux, 624 bytes: the block with each counter
// at its whole count or 255, then the mark "ZUVC", version, the start in UTC
// seconds and the whole counts, little-endian.
inline std::vector<uint8_t> WholeObject(const WholeKeyCounts& counts, uint64_t startSeconds,
                                        uint16_t startLow = 0, uint8_t startHigh = 0, uint16_t version = 1)
{
    KeyCounts bytes;
    for (int s = 0; s <= 88; ++s) bytes[s] = static_cast<uint8_t>(counts[s] < 255 ? counts[s] : 255);
    std::vector<uint8_t> object = StatsBlock(bytes, startLow, startHigh, 0, 624);
    const char mark[] = "ZUVC";
    for (int i = 0; i < 4; ++i) object[256 + i] = static_cast<uint8_t>(mark[i]);
    object[260] = static_cast<uint8_t>(version);
    object[261] = static_cast<uint8_t>(version >> 8);
    for (int i = 0; i < 8; ++i) object[264 + i] = static_cast<uint8_t>(startSeconds >> (8 * i));
    for (int s = 1; s <= 88; ++s)
        for (int i = 0; i < 4; ++i) object[272 + 4 * (s - 1) + i] = static_cast<uint8_t>(counts[s] >> (8 * i));
    return object;
}

#endif
