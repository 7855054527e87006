// The ZUV driver's statistics: its per-key press counters ranked by presses,
// their total, the time since counting began and the presses per minute.
//
// The driver's block is read as platform/driver_block.h lays it out. The
// driver may change it at any moment, so every byte is read once.
#ifndef ZUV_STATISTICS_DRIVER_STATS_H
#define ZUV_STATISTICS_DRIVER_STATS_H

#include <stdint.h>

#include "platform/driver_block.h"

namespace zuv {

struct KeyTally {
    uint16_t scan;
    uint16_t count;
};

// Entry i (from 0) holds scan code i + 1 after BuildTally, the most-pressed
// key first after RankTallies.
extern KeyTally TallyTable[kScanCodes];
// The sum of the counts in TallyTable, at most 88 * 255.
extern int32_t TotalPresses;

// Asks the driver; true when it is loaded.
bool QueryDriver();
void BuildTally();
// Stable: keys with equal counts keep ascending scan codes.
void RankTallies();

// Time is counted in ticks of the minute of 1092 ticks.
enum : int32_t { kTicksPerMinute = 1092 };

// ElapsedMinutes of the statistics, kept exact: the time from the block's
// start fields to the BIOS tick count now, in ticks of the 1092-tick minute
// (the minutes times 1092); a start later in the day than now counts as
// many whole days more as make the time not negative.
int32_t ElapsedMinuteTicks();
// Presses per minute, the fraction dropped. Within no time at all every
// press fell within the current minute: the rate is then the total.
int32_t PressRate(int32_t total, int32_t elapsedTicks);

}  // namespace zuv

#endif
