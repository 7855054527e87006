// Where each counted key stands on the PC keyboard: the one table the
// keyboard screen, the SVG picture and the JSON counts all read.
//
// Places are in the keyboard screen's terms: a key row (0 the function keys,
// 1 the digits, ..., 5 the space bar), the screen column of the key's first
// cell and its width in columns; a key of height 2 (the keypad's +) takes
// its row and the one below. A key one unit wide is 3 columns, a unit with
// the blank after it 4. The keys the driver does not count (those sent after
// E0h: the arrows, Insert to Page Down, the right Ctrl and Alt, the keypad's
// / and Enter; Pause) have no place. Make code 85 belongs to no key.
#ifndef ZUV_STATISTICS_KEY_PLACES_H
#define ZUV_STATISTICS_KEY_PLACES_H

#include <stdint.h>

namespace zuv {

struct KeyPlace {
    uint8_t scan;  // make code 1..88
    char label[6];
    uint8_t row;
    uint8_t column;
    uint8_t width;
    uint8_t height;
};

enum : uint8_t {
    kKeyPlaceCount = 87,
    kKeyRows = 6,
    // The widest row ends in this column.
    kKeyboardLastColumn = 77,
};

// In ascending make code order.
extern const KeyPlace kKeyPlaces[kKeyPlaceCount];

// The place of a make code, or null for one without a key.
const KeyPlace* KeyPlaceOf(uint8_t scan);

}  // namespace zuv

#endif
