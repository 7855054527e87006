// The BIOS tick count from the local time of day.
#include "../platform.h"
#include "../posix/ticks.h"

uint16_t BiosTicksLow() { return static_cast<uint16_t>(TicksNow()); }

uint8_t BiosTicksHigh() { return static_cast<uint8_t>(TicksNow() >> 16); }
