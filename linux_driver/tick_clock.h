// The BIOS tick count as the programs see it on Linux: ticks since local
// midnight, one day being kBiosTicksPerDay.
#ifndef ZUV_LINUX_DRIVER_TICK_CLOCK_H
#define ZUV_LINUX_DRIVER_TICK_CLOCK_H

#include <stdint.h>

#include "platform/posix/ticks.h"

namespace zuv {

// The count age ticks before now, going back past midnight as the BIOS count
// does; an age of a day or more goes round whole days.
uint32_t TicksBefore(uint32_t now, uint32_t age);

}  // namespace zuv

#endif
