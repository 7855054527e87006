// The key panel: the six characters and two Caps Lock switches of the key
// under the grid cursor, as the eight items of the choice menu.
#ifndef ZUV_LAYOUT_EDITOR_KEY_PANEL_H
#define ZUV_LAYOUT_EDITOR_KEY_PANEL_H

#include <stdint.h>

namespace zuv {

enum : uint8_t { kPanelItems = 8, kNormalCapsItem = 3, kRussianCapsItem = 6 };

// The record byte each item shows (kCapsFlags for the two switches).
extern const uint8_t PanelItemField[kPanelItems];

// Makes the panel items of the current record the menu and draws them; with
// no current record the cells are left blank.
void ShowKeyPanel();
// Walks the panel until Esc, picking characters and flipping switches.
void EditKeyRecord();

}  // namespace zuv

#endif
