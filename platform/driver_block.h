// The ZUV driver's statistics block, as far as the programs read it, and how
// it is asked for. The DOS driver, its Linux counterpart and ZUVSTAT all
// follow this one description.
//
// Offset 0: the BIOS tick count's low word when counting began (little-endian);
// offset 2: the low byte of its high word; offset 2 * s + 3: the presses of
// scan code s = 1..88, one byte each. Nothing else of the block is read.
//
// On Linux the driver's object goes on past the 256 bytes of the block as the
// DOS driver keeps it (the programs read 180 of them) with the whole counts:
// the block's counters stop at 255, within minutes of typing all day. From
// offset 256, all little-endian:
//   256  4 bytes  the mark "ZUVC"
//   260  2 bytes  the version, 1
//   262  2 bytes  0
//   264  8 bytes  when counting began: UTC seconds since 1970-01-01
//   272 + 4 * (c - 1), c = 1..88: the presses of make code c, 32 bits each,
//        stopping at 4294967295 rather than wrapping back to 0
// 624 bytes in all. The driver changes each count by one aligned 32-bit
// store; a reader that reads the counts twice alike has them as they were.
// An object without the mark and version (a block published as a DOS image,
// or an older driver's) has no whole counts, and its readers use the block's
// bytes alone.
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

// The whole counts after the block, as described above.
enum : uint16_t {
    kWholeCountsOffset = 256,  // past the block as the DOS driver keeps it
    kWholeCountsMarkOffset = kWholeCountsOffset,
    kWholeCountsMarkBytes = 4,
    kWholeCountsVersionOffset = kWholeCountsOffset + 4,
    kWholeCountsVersion = 1,
    kWholeStartOffset = kWholeCountsOffset + 8,
    kWholeFirstCountOffset = kWholeCountsOffset + 16,
    kWholeCountBytes = 4,
    // The whole object on Linux: the block, then the whole counts.
    kDriverObjectBytes = kWholeFirstCountOffset + kWholeCountBytes * kScanCodes,
};
constexpr char kWholeCountsMark[kWholeCountsMarkBytes + 1] = "ZUVC";
// A whole count stops here rather than wrapping back to 0.
constexpr uint32_t kWholeCountLimit = 0xFFFFFFFFu;

// Where the whole count of make code scan lies: 272, 276, ..., 620.
constexpr uint16_t WholeCountOffset(uint16_t scan)
{
    return static_cast<uint16_t>(kWholeFirstCountOffset + kWholeCountBytes * (scan - kFirstScanCode));
}

static_assert(static_cast<int>(kWholeCountsOffset) >= static_cast<int>(kDriverBlockBytes), "the whole counts lie past what the DOS programs read");
static_assert(kWholeStartOffset % 8 == 0, "the start is an aligned 64-bit field");
static_assert(kWholeFirstCountOffset % kWholeCountBytes == 0, "each count is one aligned 32-bit store");
static_assert(WholeCountOffset(kLastScanCode) == 620, "the count of F12 is the last field");
static_assert(kDriverObjectBytes == 624, "the object on Linux is 624 bytes");

#endif
