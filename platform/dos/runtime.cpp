// The memory routines GCC emits calls to; there is no C library on DOS.
// Pointers are near (DS, and ES == DS); counts stay inside the segment, so
// the 16-bit string instructions with CX, SI and DI do the work.
#include <stddef.h>
#include <stdint.h>

extern "C" {

// As the C library would declare them; nothing here includes its header.
void* memcpy(void* to, const void* from, size_t count);
void* memset(void* to, int value, size_t count);
void* memmove(void* to, const void* from, size_t count);
int memcmp(const void* a, const void* b, size_t count);

void* memcpy(void* to, const void* from, size_t count)
{
    void* d = to;
    asm volatile("rep movsb" : "+D"(d), "+S"(from), "+c"(count) : : "memory");
    return to;
}

void* memset(void* to, int value, size_t count)
{
    void* d = to;
    asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
    return to;
}

void* memmove(void* to, const void* from, size_t count)
{
    if (to <= from || static_cast<const uint8_t*>(from) + count <= to) return memcpy(to, from, count);
    // Overlapping with the target above: copy from the last byte down.
    void* d = static_cast<uint8_t*>(to) + count - 1;
    const void* s = static_cast<const uint8_t*>(from) + count - 1;
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(count) : : "memory");
    return to;
}

int memcmp(const void* a, const void* b, size_t count)
{
    const uint8_t* p = static_cast<const uint8_t*>(a);
    const uint8_t* q = static_cast<const uint8_t*>(b);
    for (; count != 0; --count, ++p, ++q)
        if (*p != *q) return *p - *q;
    return 0;
}

}  // extern "C"
