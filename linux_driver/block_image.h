// The statistics block the driver publishes: when counting began, and one
// press counter for each scan code.
#ifndef ZUV_LINUX_DRIVER_BLOCK_IMAGE_H
#define ZUV_LINUX_DRIVER_BLOCK_IMAGE_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "platform/driver_block.h"

// The programs read the first kDriverBlockBytes; the rest stays zero.
enum : size_t { kBlockImageBytes = 256 };

// The BIOS tick count at the start: its low word (little-endian) at offset 0
// and the low byte of its high word at offset 2.
void SetStartTicks(uint8_t* block, uint32_t ticks);

// Reads an image of at most kBlockImageBytes into block, zeroing the rest.
// False with a reason when the file cannot be read or is too long.
bool LoadBlockImage(const char* path, uint8_t* block, std::string* problem);

#endif
