// UTF-8, strictly: only the shortest form of a Unicode scalar value (no
// surrogate, nothing above U+10FFFF) is written or read.
#ifndef ZUV_CODEPAGE_UTF8_H
#define ZUV_CODEPAGE_UTF8_H

#include <stddef.h>
#include <stdint.h>

namespace zuv {

enum : uint8_t { kUtf8MaxBytes = 4 };

// Writes the character's bytes to out (room for kUtf8MaxBytes) and returns
// how many; 0, with nothing written, for a surrogate or a value above
// U+10FFFF.
uint8_t Utf8Encode(char32_t c, uint8_t* out);

// Reads the character at the start of the left bytes of text into *c and
// returns its length; 0 when they do not start with a well-formed sequence
// (a stray or missing continuation byte, a sequence cut short, an overlong
// form, a surrogate, a value above U+10FFFF).
uint8_t Utf8Decode(const uint8_t* text, size_t left, char32_t* c);

}  // namespace zuv

#endif
