#include "typed_names.h"

#include <stdint.h>

#include "glyphs.h"

namespace {

const char32_t kLargestCharacter = 0x10FFFF;
const char32_t kFirstSurrogate = 0xD800, kLastSurrogate = 0xDFFF;

// The character at the start of text and its length in bytes; 0 bytes when
// the start is no well-formed UTF-8 sequence.
size_t DecodeOne(const unsigned char* text, size_t left, char32_t* character)
{
    unsigned char lead = text[0];
    size_t length;
    char32_t value;
    char32_t smallest;
    if (lead < 0x80) {
        *character = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    if (length > left) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) return 0;
        value = value << 6 | (text[i] & 0x3F);
    }
    if (value < smallest || value > kLargestCharacter || (value >= kFirstSurrogate && value <= kLastSurrogate))
        return 0;
    *character = value;
    return length;
}

}  // namespace

std::string CodePageName(const std::string& utf8)
{
    std::string shown;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t at = 0;
    while (at < utf8.size()) {
        char32_t character;
        size_t length = DecodeOne(text + at, utf8.size() - at, &character);
        if (length == 0) {
            shown += kNoCodeSubstitute;
            ++at;
            continue;
        }
        // A control character has no picture, so it gets the substitute too.
        int code = CodeOfGlyph(character);
        shown += code == kNoGlyphCode ? kNoCodeSubstitute : static_cast<char>(code);
        at += length;
    }
    return shown;
}
