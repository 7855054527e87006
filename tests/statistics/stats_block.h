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

#endif
