// The command line, the heap and code locations over POSIX.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "../platform.h"
#include "posix.h"

namespace {
int wordCount;
char** words;
size_t heapInUse;
size_t heapPeak;
size_t heapLimit;
}  // namespace

void SetCommandWords(int count, char** list)
{
    wordCount = count;
    words = list;
}

uint8_t CommandWordCount() { return static_cast<uint8_t>(wordCount > 255 ? 255 : wordCount); }

uint8_t CommandWord(uint8_t index, uint8_t* text)
{
    size_t length = strlen(words[index]);
    if (length > 255) length = 255;
    memcpy(text, words[index], length);
    return static_cast<uint8_t>(length);
}

void* HeapTake(uint16_t bytes)
{
    if (heapLimit != 0 && heapInUse + bytes > heapLimit) return nullptr;
    void* block = malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) return nullptr;
    heapInUse += bytes;
    if (heapInUse > heapPeak) heapPeak = heapInUse;
    return block;
}

void HeapGive(void* block, uint16_t bytes)
{
    free(block);
    heapInUse -= bytes;
}

size_t HeapPeakBytes() { return heapPeak; }
size_t HeapBytesInUse() { return heapInUse; }
void SetHeapLimit(size_t bytes) { heapLimit = bytes; }

extern "C" char __executable_start;

// The address as an offset into the program image, split like a real-mode
// segment:offset pair so that the line has the same form on every machine.
void CodeLocation(const void* address, uint16_t* segment, uint16_t* offset)
{
    uintptr_t distance = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(&__executable_start);
    *segment = static_cast<uint16_t>(distance >> 16);
    *offset = static_cast<uint16_t>(distance);
}
