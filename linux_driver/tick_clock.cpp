#include "tick_clock.h"

#include "platform/posix/ticks.h"

namespace zuv {

uint32_t TicksBefore(uint32_t now, uint32_t age)
{
    return (now % kBiosTicksPerDay + kBiosTicksPerDay - age % kBiosTicksPerDay) % kBiosTicksPerDay;
}

}  // namespace zuv
