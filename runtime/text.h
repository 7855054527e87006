// Building texts: repeated characters, blanks, padding and centring in a
// field, a shortened name and the decimal text of a number. Nothing here
// draws or fails.
#ifndef ZUV_RUNTIME_TEXT_H
#define ZUV_RUNTIME_TEXT_H

#include <stdint.h>

#include "short_string.h"

namespace zuv {

ShortString RepeatChar(uint8_t ch, uint8_t count);
ShortString Spaces(uint8_t count);

// The text followed by blanks up to width characters; a text already as wide
// or wider comes back unchanged.
ShortString PadRight(const ShortString& text, uint8_t width);

// Blanks in front only, half the spare room rounded down, so an odd spare
// column falls on the right; a text as wide or wider comes back unchanged.
ShortString CenterText(const ShortString& text, uint8_t width);

// A name of more than room characters with its middle left out ("..."), so
// that its start and its end stay readable where space is short.
ShortString ShortenedName(const ShortString& name, uint8_t room);
// before, the name and after as one text of at most width characters, the
// name shortened as above when the whole would be wider.
ShortString NameBetween(const char* before, const ShortString& name, const char* after, uint8_t width);

// Shortest decimal form: a minus sign when negative, no blanks, no leading
// zeros.
ShortString LongToText(int32_t value);
// The same of an unsigned 64-bit value, for the whole counts on Linux.
ShortString WideToText(uint64_t value);

}  // namespace zuv

#endif
