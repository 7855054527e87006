// The keyboard screen: the whole PC keyboard on the 80x25 screen, each key
// shaded by its share of the presses with its count below its label, and
// under it the total, the presses per minute, the time since counting began
// and what each shade means.
#ifndef ZUV_STATISTICS_KEYBOARD_SCREEN_H
#define ZUV_STATISTICS_KEYBOARD_SCREEN_H

#include <stdint.h>

#include "keyboard_counts.h"
#include "runtime/short_string.h"

namespace zuv {

// The screen row of a key row's first line: each key is three lines high,
// with a blank line after the function keys.
uint8_t KeyRowTop(uint8_t row);

// A count in at most width characters: whole when it fits, else in
// thousands, millions or billions rounded down ("12k", ".1M", "3M").
ShortString CountText(uint32_t count, uint8_t width);
// The time as days, hours and minutes ("1 д 02 ч 05 мин", "2 ч 05 мин",
// "5 мин").
ShortString ElapsedText(uint32_t seconds);

// Draws the whole screen from counts (the backdrop first, on the first call).
void DrawKeyboard(const KeyboardCounts& counts);

// Until Esc: the keyboard drawn, and after every other key read again (read
// false: the counts stay as they were) and drawn anew. The screen under it
// comes back at the end.
void RunKeyboardScreen(bool (*read)(KeyboardCounts*), KeyboardCounts* counts);

}  // namespace zuv

#endif
