// The layout as an XKB symbols file.
#ifndef ZUV_KEYMAP_XKB_EXPORT_H
#define ZUV_KEYMAP_XKB_EXPORT_H

#include <stdint.h>

#include <string>

namespace zuv {

// Groups 1 normal, 2 Russian letters, 3 frame drawing; group 4 is frame
// drawing again, entered from the Russian mode, so that leaving it returns
// there. sourceName goes into the opening comment.
std::string XkbSymbols(const uint8_t* image, const std::string& sourceName);

}  // namespace zuv

#endif
