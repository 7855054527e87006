// Where ZUVSTAT on Linux takes the keyboard's counts from: the whole counts
// when the driver's object has them, else its block of the DOS layout.
#ifndef ZUV_STATISTICS_LINUX_COUNTS_SOURCE_H
#define ZUV_STATISTICS_LINUX_COUNTS_SOURCE_H

#include <stdint.h>

#include "statistics/keyboard_counts.h"

namespace zuv {

// False when the driver is not loaded.
bool ReadKeyboardCounts(KeyboardCounts* counts);

// As of the last ReadKeyboardCounts that found the driver, in UTC seconds
// since 1970: when counting began (for the block, the time of day of its
// start ticks, the last one before the counts were read) and when they were
// read.
int64_t CountsStartSeconds();
int64_t CountsReadSeconds();

// The whole counts with their start, where the machine has them (the
// terminal machine); false when it or the driver's object has none.
bool WholeCountsOfDriver(uint32_t* presses, uint64_t* startSeconds);

}  // namespace zuv

#endif
