// The statistics block the driver publishes: when counting began, and one
// press counter for each scan code.
#ifndef ZUV_TOOLS_LINUX_DRIVER_BLOCK_IMAGE_H
#define ZUV_TOOLS_LINUX_DRIVER_BLOCK_IMAGE_H

#include <stddef.h>
#include <stdint.h>

#include <string>

// The programs read the first 180 bytes; the rest stays zero.
enum : size_t { kBlockImageBytes = 256 };

// The keyboard's make codes, Esc to F12.
enum : uint16_t { kFirstScanCode = 1, kLastScanCode = 88 };

// A counter stops here rather than wrapping back to 0.
enum : uint8_t { kCounterLimit = 255 };

// Where the counter of a scan code lies: 5, 7, ..., 179.
inline size_t CounterOffset(uint16_t scan) { return 2u * scan + 3u; }

// The BIOS tick count at the start: its low word (little-endian) at offset 0
// and the low byte of its high word at offset 2.
void SetStartTicks(uint8_t* block, uint32_t ticks);

// Reads an image of at most kBlockImageBytes into block, zeroing the rest.
// False with a reason when the file cannot be read or is too long.
bool LoadBlockImage(const char* path, uint8_t* block, std::string* problem);

#endif
