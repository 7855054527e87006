// The statistics block the driver publishes, laid out as platform/driver_block.h
// describes it.
#ifndef ZUV_LINUX_DRIVER_BLOCK_IMAGE_H
#define ZUV_LINUX_DRIVER_BLOCK_IMAGE_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "platform/driver_block.h"

namespace zuv {

// The programs read the first kDriverBlockBytes; the rest stays zero.
enum : size_t { kBlockImageBytes = 256 };

// Puts the BIOS tick count at which counting began into the block.
void SetStartTicks(uint8_t* block, uint32_t ticks);

// Reads an image of at most kBlockImageBytes into block, zeroing the rest.
// False with a reason when it is no regular file (a FIFO is refused before
// it could wait for a writer), cannot be read or is too long.
bool LoadBlockImage(const char* path, uint8_t* block, std::string* problem);

}  // namespace zuv

#endif
