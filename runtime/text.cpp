#include "text.h"

namespace zuv {

namespace {
const uint8_t kBlank = 0x20;
const uint8_t kMostDigits = 10;  // of a 32-bit magnitude
}  // namespace

ShortString RepeatChar(uint8_t ch, uint8_t count)
{
    ShortString s;
    s.length = 0;
    for (uint16_t pass = 1; pass <= count; ++pass) AppendChar(s, ch);
    return s;
}

ShortString Spaces(uint8_t count) { return RepeatChar(kBlank, count); }

ShortString PadRight(const ShortString& text, uint8_t width)
{
    if (text.length >= width) return text;
    return Concat(text, Spaces(static_cast<uint8_t>(width - text.length)));
}

ShortString CenterText(const ShortString& text, uint8_t width)
{
    int16_t spare = static_cast<int16_t>(width - text.length);
    if (spare <= 0) return text;
    return Concat(Spaces(static_cast<uint8_t>(spare / 2)), text);
}

ShortString ShortenedName(const ShortString& name, uint8_t room)
{
    if (name.length <= room) return name;
    const uint8_t kEllipsisLength = 3;
    uint8_t keep = static_cast<uint8_t>(room - kEllipsisLength);
    uint8_t head = keep / 2;
    uint8_t tailStart = static_cast<uint8_t>(name.length - (keep - head));
    ShortString shortened;
    shortened.length = 0;
    for (uint8_t i = 0; i < name.length; ++i) {
        if (i < head || i >= tailStart) AppendChar(shortened, name.text[i]);
        if (i == head) for (uint8_t dot = 0; dot < kEllipsisLength; ++dot) AppendChar(shortened, '.');
    }
    return shortened;
}

ShortString NameBetween(const char* before, const ShortString& name, const char* after, uint8_t width)
{
    ShortString text = Text(before);
    ShortString tail = Text(after);
    Append(text, ShortenedName(name, static_cast<uint8_t>(width - text.length - tail.length)));
    Append(text, tail);
    return text;
}

ShortString LongToText(int32_t value)
{
    // Through the unsigned magnitude, which also holds the most negative value.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    uint8_t digits[kMostDigits];
    uint8_t count = 0;
    do {
        digits[count++] = static_cast<uint8_t>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);

    ShortString s;
    s.length = 0;
    if (value < 0) AppendChar(s, '-');
    while (count > 0) AppendChar(s, digits[--count]);
    return s;
}

}  // namespace zuv
