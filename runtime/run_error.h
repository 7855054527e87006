// The run-time error stop: one line on standard output, then the end of the
// program with the error number as its exit code. Nothing is cleaned up.
#ifndef ZUV_RUNTIME_RUN_ERROR_H
#define ZUV_RUNTIME_RUN_ERROR_H

#include <stdint.h>

namespace zuv {

enum : uint16_t {
    kErrorShortRead = 100,
    kErrorShortWrite = 101,
    kErrorHeapExhausted = 203,
};

// Names the code address it was called from in the line.
[[noreturn]] void RunError(uint16_t code);

// Stops with code unless it is 0.
void CheckIo(uint16_t code);

}  // namespace zuv

#endif
