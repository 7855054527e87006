// The choice menu: items placed anywhere on the screen, walked in the order
// they were added. One menu at a time; item numbers count from 1.
#ifndef ZUV_SCREEN_MENU_H
#define ZUV_SCREEN_MENU_H

#include <stdint.h>

#include "runtime/short_string.h"

namespace zuv {

enum : uint8_t { kMenuSlots = 40, kMenuEscaped = 0 };

void MenuReset(uint8_t normalAttr, uint8_t selectedAttr);
// A call past the 40th item is ignored.
void MenuAdd(uint8_t row, uint8_t col, const ShortString& text);
// The item chosen with Enter, or kMenuEscaped for Esc.
uint8_t MenuRun(uint8_t start);

}  // namespace zuv

#endif
