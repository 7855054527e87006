// ZUVKBD's start-up, its key grid and the state its screens share.
#ifndef ZUV_LAYOUT_EDITOR_EDITOR_H
#define ZUV_LAYOUT_EDITOR_EDITOR_H

#include <stdint.h>

#include "runtime/short_string.h"

namespace zuv {

extern ShortString ProgramTitle;
extern ShortString LayoutFileName;
// The same name as the screen shows it (as the user typed it).
extern ShortString LayoutShownName;
extern uint16_t GridRow;
extern uint16_t GridColumn;
// Offset of the KeyCap byte of the record under the grid cursor, or
// kNoRecord when no record carries that key's cap.
extern uint16_t CurrentRecord;
extern bool LayoutModified;

enum : uint16_t { kNoRecord = 0 };
enum : uint8_t { kGridRows = 4 };
extern const uint8_t KeysPerRow[kGridRows];

// Shows text in a box titled ProgramTitle, waits for a key and ends the program.
[[noreturn]] void FatalMessage(const ShortString& text);

// The whole run of the editor; it ends the program.
[[noreturn]] void RunLayoutEditor();

// A file name of more than room characters with its middle left out ("..."),
// so that its start and its end stay readable where space is short.
ShortString ShortenedName(const ShortString& name, uint8_t room);

// The record whose KeyCap is cap, searched from the first, or kNoRecord.
uint16_t FindRecord(uint8_t cap);

}  // namespace zuv

#endif
