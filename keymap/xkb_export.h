// The layout as an XKB symbols file.
#ifndef ZUV_KEYMAP_XKB_EXPORT_H
#define ZUV_KEYMAP_XKB_EXPORT_H

#include <stdint.h>

#include <string>

namespace zuv {

// Three sections. "basic", the default (layout zuv), is the whole keyboard:
// groups 1 normal, 2 Russian letters, 3 frame drawing, and group 4 frame
// drawing again, entered from the Russian mode, so that leaving it returns
// there; Right Ctrl and Right Alt switch them. It stands alone. "russian" and
// "frames" (zuv(russian), zuv(frames)) are one group each, without mode
// keys, to combine with other layouts through the usual group options.
// sourceName goes into the opening comment.
std::string XkbSymbols(const uint8_t* image, const std::string& sourceName);

// How every file XkbSymbols writes begins (and has begun), so that a file
// can be known as one of ours.
extern const char kXkbSymbolsMark[];

}  // namespace zuv

#endif
