// Pieces of the platform that the terminal and the headless machine share:
// files, standard output, the heap, the command line and code locations,
// over POSIX.
#ifndef ZUV_PLATFORM_POSIX_POSIX_H
#define ZUV_PLATFORM_POSIX_POSIX_H

#include <stddef.h>
#include <stdint.h>

// The words after the program's name.
void SetCommandWords(int count, char** words);

// Heap accounting, for measurements and tests. A limit of 0 means none.
size_t HeapPeakBytes();
size_t HeapBytesInUse();
void SetHeapLimit(size_t bytes);

// The file routines ask before each operation whether it is to fail, and with
// which error code (0: go on). The terminal never fails one; the headless
// machine does when a test asks it to. For Read and Write, kShortTransfer
// moves half the bytes and reports success.
enum class FileOperation { Open, Create, Read, Write, Close, Erase, Replace };
enum : uint16_t { kShortTransfer = 0xFFFF };
uint16_t FileFault(FileOperation operation);

#endif
