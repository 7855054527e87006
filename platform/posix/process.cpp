// The command line, the heap and code locations over POSIX.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "../platform.h"
#include "posix.h"

namespace {
const size_t kLongestWord = 255;
int WordCount;
char** Words;
size_t HeapInUse;
size_t HeapPeak;
size_t HeapLimit;
}  // namespace

void SetCommandWords(int count, char** list)
{
    WordCount = count;
    Words = list;
}

uint8_t GivenWordCount() { return static_cast<uint8_t>(WordCount > 255 ? 255 : WordCount); }

bool CommandWord(uint8_t index, uint8_t* text, uint8_t* length)
{
    size_t bytes = strlen(Words[index]);
    if (bytes > kLongestWord) return false;
    memcpy(text, Words[index], bytes);
    *length = static_cast<uint8_t>(bytes);
    return true;
}

const char* CommandWordBytes(uint8_t index) { return Words[index]; }

uint8_t PutShownWord(std::string shown, uint8_t* text)
{
    if (shown.size() > kLongestWord) {
        // Its start and its end stay readable.
        const char kEllipsis[] = "...";
        size_t keep = kLongestWord - (sizeof kEllipsis - 1);
        shown = shown.substr(0, keep / 2) + kEllipsis + shown.substr(shown.size() - (keep - keep / 2));
    }
    memcpy(text, shown.data(), shown.size());
    return static_cast<uint8_t>(shown.size());
}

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

extern "C" char __executable_start;

// The address as an offset into the program image, split like a real-mode
// segment:offset pair so that the line has the same form on every machine.
void CodeLocation(const void* address, uint16_t* segment, uint16_t* offset)
{
    uintptr_t distance = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(&__executable_start);
    *segment = static_cast<uint16_t>(distance >> 16);
    *offset = static_cast<uint16_t>(distance);
}
