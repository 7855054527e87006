#include "key_state.h"

#include <string.h>

namespace zuv {

namespace {

// The object's fields are little-endian whatever the machine.
uint32_t Little32(uint32_t value)
{
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return __builtin_bswap32(value);
#else
    return value;
#endif
}

uint32_t* CountField(uint8_t* object, uint16_t code)
{
    return reinterpret_cast<uint32_t*>(object + WholeCountOffset(code));
}

const uint32_t* CountField(const uint8_t* object, uint16_t code)
{
    return reinterpret_cast<const uint32_t*>(object + WholeCountOffset(code));
}

}  // namespace

uint32_t WholeCount(const uint8_t* object, uint16_t code)
{
    return Little32(__atomic_load_n(CountField(object, code), __ATOMIC_RELAXED));
}

void CountWhole(uint8_t* object, uint16_t code)
{
    uint32_t count = WholeCount(object, code);
    if (count < kWholeCountLimit) __atomic_store_n(CountField(object, code), Little32(count + 1), __ATOMIC_RELAXED);
}

void PutKeyState(uint8_t* object, const KeyState& state)
{
    memcpy(object + kWholeCountsMarkOffset, kWholeCountsMark, kWholeCountsMarkBytes);
    object[kWholeCountsVersionOffset] = static_cast<uint8_t>(kWholeCountsVersion);
    object[kWholeCountsVersionOffset + 1] = static_cast<uint8_t>(kWholeCountsVersion >> 8);
    object[kWholeCountsVersionOffset + 2] = 0;
    object[kWholeCountsVersionOffset + 3] = 0;
    for (int i = 0; i < 8; ++i) object[kWholeStartOffset + i] = static_cast<uint8_t>(state.startSeconds >> (8 * i));
    for (uint16_t code = kFirstScanCode; code <= kLastScanCode; ++code)
        __atomic_store_n(CountField(object, code), Little32(state.counts[code]), __ATOMIC_RELAXED);
}

KeyState TakeKeyState(const uint8_t* object)
{
    KeyState state;
    for (int i = 0; i < 8; ++i) state.startSeconds |= static_cast<uint64_t>(object[kWholeStartOffset + i]) << (8 * i);
    for (uint16_t code = kFirstScanCode; code <= kLastScanCode; ++code) state.counts[code] = WholeCount(object, code);
    return state;
}

}  // namespace zuv
