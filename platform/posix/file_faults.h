// File operations that a test makes fail: the hook, when set, is asked
// before each operation whether it is to fail, and with which error code
// (0: go on). Only the headless machine sets one.
#ifndef ZUV_PLATFORM_POSIX_FILE_FAULTS_H
#define ZUV_PLATFORM_POSIX_FILE_FAULTS_H

#include <stdint.h>

enum class FileOperation { Open, Create, Read, Write, Close, Erase, Replace, Sync, Attributes, Count };
// For Read and Write: half the bytes are moved and success is reported.
enum : uint16_t { kShortTransfer = 0xFFFF };
typedef uint16_t (*FileFaultHook)(FileOperation operation);
void SetFileFaultHook(FileFaultHook hook);

// What the hook gives for operation (0, or no hook: go on).
uint16_t FileFault(FileOperation operation);

#endif
