// The 47 character keys of a layout and their names on Linux.
#ifndef ZUV_KEYMAP_KEYS_H
#define ZUV_KEYMAP_KEYS_H

#include <stdint.h>

#include "layout/key_caps.h"

namespace zuv {

struct KeyName {
    uint8_t cap;          // the key cap byte of the key's record
    const char* xkbName;  // XKB key name, without the angle brackets
    uint8_t keycode;      // Linux key code (evdev and console)
};

enum : uint8_t { kNoKey = 0xFF };

// The keys of layout/key_caps.h in its order, the order of the on-screen keyboard.
extern const KeyName* const kKeys;

// The index in kKeys of the key with this cap, kNoKey when no key has it.
uint8_t KeyOfCap(uint8_t cap);

// The mode keys, as the DOS driver has them.
enum : uint8_t { kKeycodeCapsLock = 58, kKeycodeRightCtrl = 97, kKeycodeRightAlt = 100 };

}  // namespace zuv

#endif
