// The layout as a keymap for the Linux console's loadkeys.
#ifndef ZUV_KEYMAP_CONSOLE_EXPORT_H
#define ZUV_KEYMAP_CONSOLE_EXPORT_H

#include <stdint.h>

#include <string>

namespace zuv {

// The modes are lockable modifiers: ShiftL (Right Ctrl) the Russian letters,
// ShiftR (Right Alt) frame drawing, CtrlL (Caps Lock) the capitals.
std::string ConsoleKeymap(const uint8_t* image, const std::string& sourceName);

}  // namespace zuv

#endif
