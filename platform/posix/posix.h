// Pieces of the platform that the terminal and the headless machine share:
// files, standard output, the heap, the command line and code locations,
// over POSIX.
#ifndef ZUV_PLATFORM_POSIX_POSIX_H
#define ZUV_PLATFORM_POSIX_POSIX_H

#include <stddef.h>
#include <stdint.h>

#include <string>

// FileSaveWhole for a content of any size (an export larger than 64 KiB).
uint16_t FileSaveWholeBytes(const char* target, const void* bytes, size_t count);

// The words after the program's name.
void SetCommandWords(int count, char** words);

// Heap accounting, for measurements and tests. A limit of 0 means none.
size_t HeapPeakBytes();
size_t HeapBytesInUse();
void SetHeapLimit(size_t bytes);

// A test can make file operations fail: the hook, when set, is asked before
// each operation whether it is to fail, and with which error code (0: go on).
// Only the headless machine sets one. For Read and Write, kShortTransfer moves
// half the bytes and reports success.
enum class FileOperation { Open, Create, Read, Write, Close, Erase, Replace, Sync, Count };
enum : uint16_t { kShortTransfer = 0xFFFF };
typedef uint16_t (*FileFaultHook)(FileOperation operation);
void SetFileFaultHook(FileFaultHook hook);

// For each machine's CommandWordShown: word index as it was given, and the
// form the screen shows put into text as CommandWordShown delivers it.
const char* CommandWordBytes(uint8_t index);
uint8_t PutShownWord(std::string shown, uint8_t* text);

#endif
