// The records of a layout image that give the keys their characters.
#ifndef ZUV_KEYMAP_LAYOUT_KEYS_H
#define ZUV_KEYMAP_LAYOUT_KEYS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "keymap/keys.h"

namespace zuv {

enum : uint16_t { kNoOffset = 0 };

struct KeyRecords {
    // For each of kKeys: the offset of its record in the image, kNoOffset
    // when the layout has none. The first record with a cap wins, as in the
    // editor.
    uint16_t offset[kKeyCount];
    // What was left out, one line each: records of no key, second records.
    std::vector<std::string> notes;
};

KeyRecords FindKeyRecords(const uint8_t* image);

// The key cap as written in notes: the character, or its hex code.
std::string CapText(uint8_t cap);

}  // namespace zuv

#endif
