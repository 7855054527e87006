// The BIOS tick count in the BIOS data area, read through GS.
#include "../platform.h"

namespace {
const uint16_t kBiosDataSegment = 0x0040;
}

uint16_t BiosTicksLow()
{
    uint16_t ticks;
    asm volatile("movw %w1, %%gs\n\t"
                 "movw %%gs:0x6C, %w0"
                 : "=r"(ticks)
                 : "r"(kBiosDataSegment)
                 : "memory");
    return ticks;
}

uint8_t BiosTicksHigh()
{
    uint8_t ticks;
    asm volatile("movw %w1, %%gs\n\t"
                 "movb %%gs:0x6E, %b0"
                 : "=q"(ticks)
                 : "r"(kBiosDataSegment)
                 : "memory");
    return ticks;
}
