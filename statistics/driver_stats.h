// The ZUV driver's statistics: its per-key press counters ranked by presses,
// their total, the time since counting began and the presses per minute.
//
// The driver's block is read as platform/driver_block.h lays it out. The
// driver may change it at any moment, so every byte is read once.
#ifndef ZUV_STATISTICS_DRIVER_STATS_H
#define ZUV_STATISTICS_DRIVER_STATS_H

#include <stdint.h>

#include "platform/driver_block.h"
#include "platform/platform.h"

namespace zuv {

// Where the driver keeps whole counts (Linux) a key's count is 32 bits and
// the total wider; on DOS the block's bytes are all there is, and the
// program keeps its 16-bit sums.
#if ZUV_WHOLE_COUNTS
typedef uint32_t KeyCount;
typedef uint64_t PressTotal;
#else
typedef uint16_t KeyCount;
typedef int32_t PressTotal;
#endif
constexpr bool kWholeCounts = ZUV_WHOLE_COUNTS != 0;

struct KeyTally {
    uint16_t scan;
    KeyCount count;
};

// Entry i (from 0) holds scan code i + 1 after BuildTally, the most-pressed
// key first after RankTallies.
extern KeyTally TallyTable[kScanCodes];
// The sum of the counts in TallyTable: at most 88 * 255 from the block's
// bytes, at most 88 * 4294967295 from whole counts.
extern PressTotal TotalPresses;

// Asks the driver; true when it is loaded.
bool QueryDriver();
// From the driver's whole counts where it keeps them, else from the block's
// bytes.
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

// Only where kWholeCounts:
// BuildTally's counts are whole ones, counted from the time in WholeStartSeconds.
extern bool TallyIsWhole;
extern uint64_t WholeStartSeconds;
// TallyTable and TotalPresses from the whole counts; false, with nothing
// changed, when the driver keeps none.
bool BuildWholeTally();
// The presses per minute now: of whole counts, from their real start (no
// time yet, or a start after now: the total); else as PressRate gives them.
PressTotal PressRateNow();

}  // namespace zuv

#endif
