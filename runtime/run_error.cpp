#include "run_error.h"

#include "platform/platform.h"

namespace zuv {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";
// The line with the places of the number, the segment and the offset.
const char kTemplate[] = "Runtime error 000 at 0000:0000.\r\n";
enum : uint8_t { kNumberEnd = 17, kSegmentAt = 21, kOffsetAt = 26, kLineBytes = sizeof kTemplate - 1 };

void PutHex(uint8_t* out, uint16_t value)
{
    for (int shift = 12; shift >= 0; shift -= 4) *out++ = kHexDigits[(value >> shift) & 0xF];
}

// Reports at the address given, so that CheckIo names its own caller.
[[noreturn]] void StopAt(uint16_t code, const void* where)
{
    uint16_t segment;
    uint16_t offset;
    CodeLocation(where, &segment, &offset);

    uint8_t line[kLineBytes];
    for (uint8_t i = 0; i < kLineBytes; ++i) line[i] = static_cast<uint8_t>(kTemplate[i]);
    // The number's last three decimal digits, from the right.
    uint16_t number = code;
    for (uint8_t i = kNumberEnd; i != kNumberEnd - 3; number /= 10) line[--i] = static_cast<uint8_t>('0' + number % 10);
    PutHex(line + kSegmentAt, segment);
    PutHex(line + kOffsetAt, offset);

    uint16_t written;
    StdoutWrite(line, kLineBytes, &written);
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
