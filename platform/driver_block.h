// The ZUV driver's statistics block, as far as the programs read it, and how
// it is asked for. The DOS driver, its Linux counterpart and ZUVSTAT all
// follow this one description.
//
// Offset 0: the BIOS tick count's low word when counting began (little-endian);
// offset 2: the low byte of its high word; offset 2 * s + 3: the presses of
// scan code s = 1..88, one byte each. Nothing else of the block is read.
#ifndef ZUV_PLATFORM_DRIVER_BLOCK_H
#define ZUV_PLATFORM_DRIVER_BLOCK_H

#include <stdint.h>

enum : uint16_t {
    // INT 10h with AX = kDriverRequest; the driver answers BX = kDriverAnswer
    // and ES:DI = the block.
    kDriverRequest = 0x7788,
    kDriverAnswer = 0x7788,

    kStartTicksLowOffset = 0,
    kStartTicksHighOffset = 2,
    kFirstScanCode = 1,   // Esc
    kLastScanCode = 88,   // F12
    kScanCodes = kLastScanCode,
    // The part of the block the programs read: up to the counter of F12.
    kDriverBlockBytes = 2 * kLastScanCode + 3 + 1,
};

// A counter stops here rather than wrapping back to 0.
enum : uint8_t { kCounterLimit = 255 };

// Where the counter of a scan code lies: 5, 7, ..., 179.
constexpr uint16_t KeyCountOffset(uint16_t scan) { return static_cast<uint16_t>(2 * scan + 3); }

// On Linux the block is a POSIX shared memory object of this name, made by
// root, by the reader, or by a member of this group (who can read every key
// anyway), whose group it then is.
constexpr char kDriverObjectName[] = "/zuv-driver";
constexpr char kDriverObjectGroup[] = "input";

static_assert(kDriverBlockBytes == 180, "the block is read up to offset 179");

#endif
