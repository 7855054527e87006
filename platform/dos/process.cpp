// The program's start, standard output, code locations and its end.
#include "../platform.h"
#include "dos.h"

namespace {
const FileHandle kStandardOutput = 1;
const uint16_t kTerminate = 0x4C00;  // AL: exit code
}  // namespace

// Called by crt0.S with the BSS cleared; returning ends the run with code 0.
extern "C" void DosProgramStart();
void DosProgramStart()
{
    CommandLineStart();
    HeapStart();
    UsageStart();
    ProgramMain();
    UsageReport();
}

uint16_t StdoutWrite(const void* bytes, uint16_t count, uint16_t* done)
{
    return FileWrite(kStandardOutput, bytes, count, done);
}

void CodeLocation(const void* address, uint16_t* segment, uint16_t* offset)
{
    uint16_t cs;
    asm("movw %%cs, %w0" : "=r"(cs));
    *segment = cs;
    *offset = NearAddress(address);
}

void ProcessExit(uint8_t code)
{
    UsageReport();
    uint16_t ax = static_cast<uint16_t>(kTerminate | code);
    DosCall(ax);
    __builtin_unreachable();
}
