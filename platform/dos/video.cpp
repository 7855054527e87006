// The cell buffer: colour text memory at B800h, reached through FS, which the
// compiled code never uses (DS and ES must stay on the program's segment).
#include "../platform.h"

namespace {

const uint16_t kTextSegment = 0xB800;

// Loaded from memory: shorter than through a register, and it is done often.
inline void SelectTextSegment()
{
    asm volatile("movw %0, %%fs" : : "m"(kTextSegment));
}

inline void PokeText(uint16_t offset, uint8_t value)
{
    asm volatile("movb %b1, %%fs:(%w0)" : : "b"(offset), "q"(value));
}

inline uint8_t PeekText(uint16_t offset)
{
    uint8_t value;
    asm volatile("movb %%fs:(%w1), %b0" : "=q"(value) : "b"(offset));
    return value;
}

}  // namespace

void VideoPoke(uint16_t offset, uint8_t value)
{
    SelectTextSegment();
    PokeText(offset, value);
}

uint8_t VideoPeek(uint16_t offset)
{
    SelectTextSegment();
    return PeekText(offset);
}

// A string move each: ES is pointed at text memory only inside the asm and
// put back before any compiled code runs.
void VideoPut(uint16_t offset, const uint8_t* bytes, uint16_t count)
{
    asm volatile("pushw %%es\n\t"
                 "movw %3, %%es\n\t"
                 "rep movsb\n\t"
                 "popw %%es"
                 : "+D"(offset), "+S"(bytes), "+c"(count)
                 : "m"(kTextSegment)
                 : "memory");
}

void VideoGet(uint16_t offset, uint8_t* bytes, uint16_t count)
{
    SelectTextSegment();
    asm volatile("rep movsb %%fs:(%%si), %%es:(%%di)" : "+S"(offset), "+D"(bytes), "+c"(count) : : "memory");
}
