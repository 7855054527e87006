// The 47 character keys a layout gives characters to: the cap that names a
// key's record, in the order of the on-screen keyboard (row by row, left to
// right), and the key's PC scan code (set 1, which is also its Linux key code).
#ifndef ZUV_LAYOUT_KEY_CAPS_H
#define ZUV_LAYOUT_KEY_CAPS_H

#include <stdint.h>

#include "layout/layout_file.h"

namespace zuv {

// A layout has a record for each key.
enum : uint8_t { kKeyCount = kRecordCount, kKeyRows = 4 };

constexpr uint8_t KeysPerRow[kKeyRows] = {13, 12, 11, 11};

constexpr char kKeyCaps[kKeyCount + 1] = "`1234567890-=qwertyuiop[]asdfghjkl;'zxcvbnm,./\\";

constexpr uint8_t kKeyScanCodes[kKeyCount] = {
    0x29, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B,
    0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,
    0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x2B,
};

constexpr uint8_t LowestKeyScanCode()
{
    uint8_t lowest = 0xFF;
    for (uint8_t scan : kKeyScanCodes) lowest = scan < lowest ? scan : lowest;
    return lowest;
}

constexpr uint8_t HighestKeyScanCode()
{
    uint8_t highest = 0;
    for (uint8_t scan : kKeyScanCodes) highest = scan > highest ? scan : highest;
    return highest;
}

// The range of scan codes the keys lie in (02h to 35h), with codes of other
// keys between them.
enum : uint8_t { kFirstKeyScanCode = LowestKeyScanCode(), kLastKeyScanCode = HighestKeyScanCode() };

static_assert(KeysPerRow[0] + KeysPerRow[1] + KeysPerRow[2] + KeysPerRow[3] == kKeyCount,
              "the rows hold every key");

}  // namespace zuv

#endif
