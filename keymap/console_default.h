// The Linux kernel's built-in console keymap (keymap/console_default.map),
// which the console export keeps for every key but the layout's own.
#ifndef ZUV_KEYMAP_CONSOLE_DEFAULT_H
#define ZUV_KEYMAP_CONSOLE_DEFAULT_H

#include <stdint.h>

namespace zuv {

enum : uint8_t { kDefaultPlaneCount = 7, kDefaultKeycodeCount = 128 };

// The planes the kernel keeps, by modifier weight (Shift 1, AltGr 2,
// Control 4, Alt 8), and each key's action in them, as loadkeys names it.
extern const uint8_t kDefaultPlanes[kDefaultPlaneCount];
extern const char* const kDefaultActions[kDefaultKeycodeCount][kDefaultPlaneCount];

}  // namespace zuv

#endif
