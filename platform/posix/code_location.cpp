// Code locations over POSIX, for the run-time error line.
#include <stdint.h>

#include "../platform.h"

extern "C" char __executable_start;

// The address as an offset into the program image, split like a real-mode
// segment:offset pair so that the line has the same form on every machine.
void CodeLocation(const void* address, uint16_t* segment, uint16_t* offset)
{
    uintptr_t distance = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(&__executable_start);
    *segment = static_cast<uint16_t>(distance >> 16);
    *offset = static_cast<uint16_t>(distance);
}
