#include "heap.h"

#include "platform/platform.h"
#include "run_error.h"

namespace zuv {

void* GetMem(uint16_t bytes)
{
    void* block = HeapTake(bytes);
    if (block == nullptr) RunError(kErrorHeapExhausted);
    return block;
}

void FreeMem(void* block, uint16_t bytes)
{
    HeapGive(block, bytes);
}

}  // namespace zuv
