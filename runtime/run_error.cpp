#include "run_error.h"

#include "platform/platform.h"

namespace zuv {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

uint8_t* PutHex(uint8_t* out, uint16_t value)
{
    for (int shift = 12; shift >= 0; shift -= 4) *out++ = kHexDigits[(value >> shift) & 0xF];
    return out;
}

// Reports at the address given, so that CheckIo names its own caller.
[[noreturn]] void StopAt(uint16_t code, const void* where)
{
    uint16_t segment;
    uint16_t offset;
    CodeLocation(where, &segment, &offset);

    static const char kPrefix[] = "Runtime error ";
    uint8_t line[40];
    uint8_t* out = line;
    for (const char* p = kPrefix; *p; ++p) *out++ = static_cast<uint8_t>(*p);
    uint16_t number = code % 1000;
    *out++ = static_cast<uint8_t>('0' + number / 100);
    *out++ = static_cast<uint8_t>('0' + number / 10 % 10);
    *out++ = static_cast<uint8_t>('0' + number % 10);
    for (const char* p = " at "; *p; ++p) *out++ = static_cast<uint8_t>(*p);
    out = PutHex(out, segment);
    *out++ = ':';
    out = PutHex(out, offset);
    *out++ = '.';
    *out++ = '\r';
    *out++ = '\n';

    uint16_t written;
    StdoutWrite(line, static_cast<uint16_t>(out - line), &written);
    ProcessExit(static_cast<uint8_t>(code));
}

}  // namespace

__attribute__((noinline)) void RunError(uint16_t code)
{
    StopAt(code, __builtin_return_address(0));
}

__attribute__((noinline)) void CheckIo(uint16_t code)
{
    if (code != 0) StopAt(code, __builtin_return_address(0));
}

}  // namespace zuv
