// What HeapTake and HeapGive have handed out, for measurements and tests.
#ifndef ZUV_PLATFORM_POSIX_HEAP_ACCOUNTING_H
#define ZUV_PLATFORM_POSIX_HEAP_ACCOUNTING_H

#include <stddef.h>

size_t HeapPeakBytes();
size_t HeapBytesInUse();
// A HeapTake that would pass the limit gives no block; 0 means no limit.
void SetHeapLimit(size_t bytes);

#endif
