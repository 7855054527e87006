// Code page 866 as the PC's text screen draws it, in Unicode.
#ifndef ZUV_PLATFORM_HOST_GLYPHS_H
#define ZUV_PLATFORM_HOST_GLYPHS_H

#include <stddef.h>
#include <stdint.h>

#include <string>

enum : int { kNoGlyphCode = -1 };

// The character that shows the code on the screen. The control codes have
// the PC's pictures (01h is a smiling face, 18h an arrow); 00h is a blank,
// drawn like 20h.
char32_t GlyphOf(uint8_t code);

// The code whose picture is this character, kNoGlyphCode when none is. A
// blank is 20h.
int CodeOfGlyph(char32_t glyph);

// A line the program writes to standard output, for a UTF-8 terminal: the
// letters and signs above 7Fh become their glyphs, and control codes (CR, LF)
// stay controls.
std::string OutputLineForTerminal(const uint8_t* bytes, size_t count);

#endif
