// The heap over POSIX: malloc, counted.
#include "heap_accounting.h"

#include <stdint.h>
#include <stdlib.h>

#include "../platform.h"

namespace {
size_t HeapInUse;
size_t HeapPeak;
size_t HeapLimit;
}  // namespace

void* HeapTake(uint16_t bytes)
{
    if (HeapLimit != 0 && HeapInUse + bytes > HeapLimit) return nullptr;
    void* block = malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) return nullptr;
    HeapInUse += bytes;
    if (HeapInUse > HeapPeak) HeapPeak = HeapInUse;
    return block;
}

void HeapGive(void* block, uint16_t bytes)
{
    free(block);
    HeapInUse -= bytes;
}

size_t HeapPeakBytes() { return HeapPeak; }
size_t HeapBytesInUse() { return HeapInUse; }
void SetHeapLimit(size_t bytes) { HeapLimit = bytes; }
