// What the DOS machine's pieces share: the one gate to DOS and the start-up
// steps run before the program.
#ifndef ZUV_PLATFORM_DOS_DOS_H
#define ZUV_PLATFORM_DOS_DOS_H

#include <stdint.h>

// INT 21h with the given registers. Returns true when DOS set the carry flag;
// then ax holds the DOS error code, otherwise the function's result. Every
// register DOS may hand back is declared changed. address, a near data
// address, goes to DX (DS:DX) as the whole 32-bit register: cut to 16 bits
// first it costs code at every call.
inline bool DosCall(uint16_t& ax, uint16_t bx = 0, uint16_t cx = 0, const void* address = nullptr)
{
    bool failed;
    uintptr_t dx = reinterpret_cast<uintptr_t>(address);
    asm volatile("int $0x21"
                 : "=@ccc"(failed), "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx)
                 :
                 : "esi", "edi", "cc", "memory");
    return failed;
}

// A near data address as DOS takes it in a 16-bit register.
inline uint16_t NearAddress(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

// Start-up steps, in this order, before the program's own code.
void CommandLineStart();
void HeapStart();

// The measurements of a run (usage_report.cpp).
void UsageStart();
void UsageReport();

#endif
