// What the driver keeps across restarts: the whole count of every make code
// and when counting began, in the object past the block as
// platform/driver_block.h lays them out.
#ifndef ZUV_LINUX_DRIVER_KEY_STATE_H
#define ZUV_LINUX_DRIVER_KEY_STATE_H

#include <stdint.h>

#include "platform/driver_block.h"

namespace zuv {

struct KeyState {
    uint64_t startSeconds = 0;             // UTC seconds since 1970-01-01
    uint32_t counts[kScanCodes + 1] = {};  // counts[c], make code c = 1..88
};

// The mark, the version, the start and the counts into object
// (kDriverObjectBytes); the block before them stays as it is.
void PutKeyState(uint8_t* object, const KeyState& state);
// The start and the counts as the object holds them now.
KeyState TakeKeyState(const uint8_t* object);

// The whole count of code in object, and one more press of it, stopping at
// kWholeCountLimit. One aligned 32-bit load and store each, so that a reader
// never finds a count half written; object is 8-byte aligned, as a mapping is.
uint32_t WholeCount(const uint8_t* object, uint16_t code);
void CountWhole(uint8_t* object, uint16_t code);

}  // namespace zuv

#endif
