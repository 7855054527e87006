// The layout as a readable table, and the layout made back from one.
//
//   header 00 00 00
//   key 'q' 71 normal 'q' 71 'Q' 51 russian 'й' A9 'Й' 89 frame '┌' DA '╔' C9 caps normal:yes russian:yes reserved 00 00 flags 00
//
// One line per record, in file order: the key cap, then each mode's
// lower- and upper-case character as its glyph in quotes and its code, the
// Caps Lock switches, the record's reserved bytes 1 and 9 and the switch
// byte's other bits. A record the editor never shows (one whose cap is no
// key's, or a key's second) is an "unused" line instead of a "key" line, so
// every layout the editor opens has its table. Blank lines and lines starting
// with # are comments.
#ifndef ZUV_KEYMAP_TEXT_FORM_H
#define ZUV_KEYMAP_TEXT_FORM_H

#include <stdint.h>

#include <string>

namespace zuv {

std::string LayoutText(const uint8_t* image, const std::string& sourceName);

struct TableFault {
    int line;         // from 1
    std::string key;  // the record at fault as the table writes it ("key 'q'"), empty when none is known
    std::string reason;
};

// Fills image (479 bytes) from the table; false with the first fault found,
// image then undefined.
bool LayoutFromText(const std::string& table, uint8_t* image, TableFault* fault);

}  // namespace zuv

#endif
