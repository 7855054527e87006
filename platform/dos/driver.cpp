// The ZUV driver's statistics request: INT 10h AX=7788h, answered with
// BX=7788h and the block's far address in ES:DI.
#include "../driver_block.h"
#include "../platform.h"

namespace {

uint16_t BlockSegment;
uint16_t BlockOffset;

}  // namespace

bool DriverQuery()
{
    uint16_t ax = kDriverRequest;
    // Anything but the answer, so that a BIOS that leaves BX alone is not
    // taken for the driver.
    uint16_t bx = 0;
    uint16_t segment;
    uint16_t offset;
    // ES is taken at once and put back before any compiled code runs.
    asm volatile("pushw %%es\n\t"
                 "pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp\n\t"
                 "movw %%es, %w2\n\t"
                 "popw %%es"
                 : "+a"(ax), "+b"(bx), "=d"(segment), "=D"(offset)
                 :
                 : "ecx", "esi", "cc", "memory");
    if (bx != kDriverAnswer) return false;
    BlockSegment = segment;
    BlockOffset = offset;
    return true;
}

// Read afresh each time: the driver may change the block at any moment.
uint8_t DriverByte(uint16_t offset)
{
    uint8_t value;
    asm volatile("movw %w1, %%gs\n\t"
                 "movb %%gs:(%w2), %b0"
                 : "=q"(value)
                 : "r"(BlockSegment), "b"(static_cast<uint16_t>(BlockOffset + offset))
                 : "memory");
    return value;
}
