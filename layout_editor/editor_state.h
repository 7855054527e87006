// What ZUVKBD's screens share for the whole run: the layout's file name, the
// record under the grid cursor, whether anything was edited, and the stop
// with a message box titled with the program's name.
#ifndef ZUV_LAYOUT_EDITOR_EDITOR_STATE_H
#define ZUV_LAYOUT_EDITOR_EDITOR_STATE_H

#include <stdint.h>

#include "runtime/short_string.h"

namespace zuv {

extern ShortString ProgramTitle;
extern ShortString LayoutFileName;
// The same name as the screen shows it (as the user typed it).
extern ShortString LayoutShownName;
// Offset of the KeyCap byte of the record under the grid cursor, or
// kNoRecord when no record carries that key's cap.
extern uint16_t CurrentRecord;
extern bool LayoutModified;

// Shows text in a box titled ProgramTitle, waits for a key and ends the program.
[[noreturn]] void FatalMessage(const ShortString& text);

}  // namespace zuv

#endif
