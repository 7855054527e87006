// Heap blocks for the screen library and the programs.
#ifndef ZUV_RUNTIME_HEAP_H
#define ZUV_RUNTIME_HEAP_H

#include <stdint.h>

namespace zuv {

// A block of bytes; a request the heap cannot meet is run-time error 203.
void* GetMem(uint16_t bytes);
void FreeMem(void* block, uint16_t bytes);

}  // namespace zuv

#endif
