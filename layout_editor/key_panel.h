// The key panel: the six characters and two Caps Lock switches of the key
// under the grid cursor, as the eight items of the choice menu.
#ifndef ZUV_LAYOUT_EDITOR_KEY_PANEL_H
#define ZUV_LAYOUT_EDITOR_KEY_PANEL_H

#include <stdint.h>

namespace zuv {

// Makes the panel items of the record at offset record of LayoutImage the
// menu and draws them; for kNoRecord the cells are left blank.
void ShowKeyPanel(uint16_t record);
// Walks the panel of that record until Esc, picking characters and flipping
// switches. True when anything was done to an item, even if every byte came
// out as it was: that counts as an edit.
bool EditKeyRecord(uint16_t record);

}  // namespace zuv

#endif
