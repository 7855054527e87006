// Pieces of the platform that the terminal and the headless machine share:
// files, standard output, the heap, the command line and code locations,
// over POSIX.
#ifndef ZUV_PLATFORM_POSIX_POSIX_H
#define ZUV_PLATFORM_POSIX_POSIX_H

#include <stddef.h>
#include <stdint.h>

#include <string>

// FileSaveWhole for a content of any size (an export larger than 64 KiB).
// A file made new gets newFileMode whatever the umask; by default 0666 less
// the umask, as any program's new file.
enum : int { kNewFileModeFromUmask = -1 };
uint16_t FileSaveWholeBytes(const char* target, const void* bytes, size_t count,
                            int newFileMode = kNewFileModeFromUmask);

// The words after the program's name, and how many there are (each
// machine's CommandWordCount starts from it).
void SetCommandWords(int count, char** words);
uint8_t GivenWordCount();

// Heap accounting, for measurements and tests. A limit of 0 means none.
size_t HeapPeakBytes();
size_t HeapBytesInUse();
void SetHeapLimit(size_t bytes);

// A test can make file operations fail: the hook, when set, is asked before
// each operation whether it is to fail, and with which error code (0: go on).
// Only the headless machine sets one. For Read and Write, kShortTransfer moves
// half the bytes and reports success.
enum class FileOperation { Open, Create, Read, Write, Close, Erase, Replace, Sync, Attributes, Count };
enum : uint16_t { kShortTransfer = 0xFFFF };
typedef uint16_t (*FileFaultHook)(FileOperation operation);
void SetFileFaultHook(FileFaultHook hook);

// What the last FileSaveWhole that failed left under the file's name: the
// file as it was (or still none), the new content (only its folder could not
// be synced after the rename, so a power loss may still undo it), or neither
// for sure (a rewrite in place whose original could not be put back).
enum class FailedSaveLeft { Original, NewContent, Unknown };
FailedSaveLeft LastFailedSaveLeft();

// For each machine's CommandWordShown: word index as it was given, and the
// form the screen shows put into text as CommandWordShown delivers it.
const char* CommandWordBytes(uint8_t index);
uint8_t PutShownWord(std::string shown, uint8_t* text);

#endif
