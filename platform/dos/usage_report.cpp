// Measurements of one run, for sizing the stack reserve and the heap: built
// in only with ZUV_DOS_USAGE_REPORT. Then the stack reserve is painted at
// start-up, and every end of the program writes ZUVUSAGE.TXT with the heap's
// bounds, its peak use and the deepest the stack went into the reserve.
#include "../platform.h"
#include "dos.h"
#include "heap_state.h"

#if ZUV_DOS_USAGE_REPORT

namespace {

const uint8_t kPaint = 0xA5;
// Room below SP for the painting routine's own frame.
const uint16_t kPaintMargin = 64;
const char kReportName[] = "ZUVUSAGE.TXT";

uint16_t PaintTop;
uint16_t StackStart;

uint16_t StackPointer()
{
    uint32_t sp;
    asm volatile("movl %%esp, %0" : "=r"(sp));
    return static_cast<uint16_t>(sp);
}

uint8_t* Put(uint8_t* out, const char* text)
{
    while (*text) *out++ = static_cast<uint8_t>(*text++);
    return out;
}

uint8_t* PutNumber(uint8_t* out, const char* label, uint16_t value)
{
    out = Put(out, label);
    uint8_t digits[5];
    uint8_t count = 0;
    do {
        digits[count++] = static_cast<uint8_t>('0' + value % 10);
        value = static_cast<uint16_t>(value / 10);
    } while (value != 0);
    while (count != 0) *out++ = digits[--count];
    return out;
}

}  // namespace

void UsageStart()
{
    StackStart = StackPointer();
    PaintTop = static_cast<uint16_t>(StackStart - kPaintMargin);
    uint8_t* p = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(HeapTop));
    for (uint16_t at = HeapTop; at < PaintTop; ++at) *p++ = kPaint;
}

void UsageReport()
{
    uint16_t lowest = HeapTop;
    const volatile uint8_t* p = reinterpret_cast<const volatile uint8_t*>(static_cast<uintptr_t>(HeapTop));
    while (lowest < PaintTop && *p == kPaint) {
        ++lowest;
        ++p;
    }

    uint8_t line[120];
    uint8_t* out = line;
    out = PutNumber(out, "heap from ", HeapBottom);
    out = PutNumber(out, " to ", HeapTop);
    out = PutNumber(out, " peak ", HeapPeak);
    out = PutNumber(out, " in use ", HeapInUse);
    out = PutNumber(out, "; stack from ", StackStart);
    out = PutNumber(out, " reserve ", static_cast<uint16_t>(StackStart - HeapTop));
    out = PutNumber(out, " used ", static_cast<uint16_t>(StackStart - lowest));
    out = Put(out, "\r\n");

    FileHandle file;
    uint16_t written;
    if (FileCreate(kReportName, &file) != 0) return;
    FileWrite(file, line, static_cast<uint16_t>(out - line), &written);
    FileClose(file);
}

#else

void UsageStart() {}
void UsageReport() {}

#endif
