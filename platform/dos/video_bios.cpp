// The video BIOS, INT 10h. Some BIOSes and the TSRs that hook INT 10h destroy
// BP or ES, so both are saved around the call; everything else is declared
// changed.
#include "../platform.h"

namespace {

void VideoBios(uint16_t ax, uint16_t bx, uint16_t dx)
{
    asm volatile("pushw %%es\n\t"
                 "pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp\n\t"
                 "popw %%es"
                 : "+a"(ax), "+b"(bx), "+d"(dx)
                 :
                 : "ecx", "esi", "edi", "cc", "memory");
}

const uint16_t kSetCursor = 0x0200;      // BH page, DH row, DL column
const uint16_t kSetBlink = 0x1003;       // BL: 0 bright background, 1 blink
const uint16_t kSetColourText = 0x0003;  // mode 3: 80x25 colour text
const uint16_t kPageZero = 0;

}  // namespace

void BiosSetCursor(uint8_t row, uint8_t column)
{
    VideoBios(kSetCursor, kPageZero, static_cast<uint16_t>(row << 8 | column));
}

void BiosSetBlink(uint8_t flag) { VideoBios(kSetBlink, flag, 0); }

void BiosSetTextMode() { VideoBios(kSetColourText, 0, 0); }
