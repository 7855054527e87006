#include "short_string.h"

namespace zuv {

ShortString Text(const char* literal)
{
    ShortString s;
    s.length = 0;
    while (literal[s.length] != 0 && s.length < kShortStringCapacity) {
        s.text[s.length] = static_cast<uint8_t>(literal[s.length]);
        ++s.length;
    }
    return s;
}

ShortString CharText(uint8_t ch)
{
    ShortString s;
    s.length = 1;
    s.text[0] = ch;
    return s;
}

ShortString BytesText(const uint8_t* bytes, uint16_t count)
{
    ShortString s;
    s.length = 0;
    while (s.length < count && s.length < kShortStringCapacity) {
        s.text[s.length] = bytes[s.length];
        ++s.length;
    }
    return s;
}

void AppendChar(ShortString& text, uint8_t ch)
{
    if (text.length < kShortStringCapacity) text.text[text.length++] = ch;
}

void Append(ShortString& text, const ShortString& tail)
{
    for (uint16_t i = 0; i < tail.length; ++i) AppendChar(text, tail.text[i]);
}

ShortString Concat(const ShortString& text, const ShortString& tail)
{
    ShortString s = text;
    Append(s, tail);
    return s;
}

void ToCString(const ShortString& text, char* out)
{
    for (uint16_t i = 0; i < text.length; ++i) out[i] = static_cast<char>(text.text[i]);
    out[text.length] = 0;
}

}  // namespace zuv
