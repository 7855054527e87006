// The keyboard BIOS, INT 16h.
#include "../platform.h"

uint16_t BiosReadKey()
{
    uint16_t ax = 0x0000;  // AH=00h: wait for a key; AL character, AH scan code
    asm volatile("int $0x16" : "+a"(ax) : : "cc", "memory");
    uint8_t character = static_cast<uint8_t>(ax);
    return character != 0 ? character : static_cast<uint16_t>(ax & 0xFF00);
}
