// The short string every routine passes around: a length byte and up to 255
// characters (code page 866), copied by value.
#ifndef ZUV_RUNTIME_SHORT_STRING_H
#define ZUV_RUNTIME_SHORT_STRING_H

#include <stdint.h>

namespace zuv {

enum : uint16_t { kShortStringCapacity = 255 };

struct ShortString {
    uint8_t length;
    uint8_t text[kShortStringCapacity];
};

// From a NUL-terminated literal, cut at 255 characters.
ShortString Text(const char* literal);
// A string of one character.
ShortString CharText(uint8_t ch);
// Bytes as they stand (NULs included), cut at 255.
ShortString BytesText(const uint8_t* bytes, uint16_t count);

// The text followed by the tail, cut at 255 characters.
ShortString Concat(const ShortString& text, const ShortString& tail);
void Append(ShortString& text, const ShortString& tail);
void AppendChar(ShortString& text, uint8_t ch);

// The text as a NUL-terminated name for the file routines (256 bytes).
void ToCString(const ShortString& text, char* out);

}  // namespace zuv

#endif
