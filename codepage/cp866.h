// Code page 866 as the PC's text screen draws it, in Unicode.
#ifndef ZUV_CODEPAGE_CP866_H
#define ZUV_CODEPAGE_CP866_H

#include <stdint.h>

namespace zuv {

enum : int16_t { kNoCp866Code = -1 };

// The character that shows the code on the screen. The control codes have
// the PC's pictures (01h is a smiling face, 18h an arrow); 00h is a blank,
// drawn like 20h.
char32_t Cp866Glyph(uint8_t code);

// The code whose picture is this character, kNoCp866Code when none is. A
// blank is 20h.
int16_t Cp866Code(char32_t glyph);

}  // namespace zuv

#endif
