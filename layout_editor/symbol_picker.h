// The symbol picker: all 256 characters in a grid of 8 rows by 32.
#ifndef ZUV_LAYOUT_EDITOR_SYMBOL_PICKER_H
#define ZUV_LAYOUT_EDITOR_SYMBOL_PICKER_H

#include <stdint.h>

namespace zuv {

// The code chosen with Enter, or initial after Esc. The screen under the
// window comes back as it was.
uint8_t PickSymbol(uint8_t initial);

}  // namespace zuv

#endif
