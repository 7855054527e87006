#include "driver_stats.h"

#include "platform/platform.h"

namespace zuv {

KeyTally TallyTable[kScanCodes];
PressTotal TotalPresses;

namespace {

enum : int32_t {
    // A step of the byte above the low word counts as a whole hour.
    kTicksPerHighStep = 60 * kTicksPerMinute,
    // The BIOS count wraps to 0 after 1800B0h ticks; the minute formula
    // counts them as 18h steps of the byte above the low word and B0h ticks,
    // which is this many ticks of its minute, not 1800B0h.
    kMinuteTicksPerDay = 0x18 * kTicksPerHighStep + 0xB0,
};

}  // namespace

bool QueryDriver() { return DriverQuery(); }

void BuildTally()
{
    if constexpr (kWholeCounts) {
        if (BuildWholeTally()) return;
    }
    TotalPresses = 0;
    for (uint16_t scan = 1; scan <= kScanCodes; ++scan) {
        KeyTally& entry = TallyTable[scan - 1];
        entry.scan = scan;
        entry.count = DriverByte(KeyCountOffset(scan));
        TotalPresses += entry.count;
    }
}

void RankTallies()
{
    // An exchange walk: a key moves up while the one above has fewer presses.
    uint16_t j = 0;
    while (j != kScanCodes - 1) {
        if (TallyTable[j + 1].count > TallyTable[j].count) {
            KeyTally above = TallyTable[j];
            TallyTable[j] = TallyTable[j + 1];
            TallyTable[j + 1] = above;
            if (j > 0) --j;
        } else {
            ++j;
        }
    }
}

int32_t ElapsedMinuteTicks()
{
    // Low word first: the BIOS carries into the byte above it.
    uint16_t nowLow = BiosTicksLow();
    uint8_t nowHigh = BiosTicksHigh();
    uint16_t startLow = static_cast<uint16_t>(DriverByte(kStartTicksLowOffset) |
                                              DriverByte(kStartTicksLowOffset + 1) << 8);
    uint8_t startHigh = DriverByte(kStartTicksHighOffset);

    int32_t ticks = (static_cast<int32_t>(nowLow) - startLow) +
                    (static_cast<int32_t>(nowHigh) - startHigh) * kTicksPerHighStep;
    // The count started again at midnight. Start fields that are no time of
    // day (above the day's last tick) are more than a day ahead: whole days
    // are added until the time is not negative, so the rate never is.
    while (ticks < 0) ticks += kMinuteTicksPerDay;
    return ticks;
}

int32_t PressRate(int32_t total, int32_t elapsedTicks)
{
    if (elapsedTicks == 0) return total;
    // total / (ticks / 1092) exactly, in integers: no floating point unit is
    // needed, and the total is small enough for the product.
    return total * kTicksPerMinute / elapsedTicks;
}

}  // namespace zuv
