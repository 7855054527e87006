// The heap's bounds and use, for measurements.
#ifndef ZUV_PLATFORM_DOS_HEAP_STATE_H
#define ZUV_PLATFORM_DOS_HEAP_STATE_H

#include <stdint.h>

extern uint16_t HeapBottom;  // first heap byte: the end of the BSS
extern uint16_t HeapTop;     // the stack reserve starts here
extern uint16_t HeapInUse;   // in whole grains
extern uint16_t HeapPeak;    // the most HeapInUse has been

#endif
