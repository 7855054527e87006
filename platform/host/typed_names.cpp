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
    // Per lead byte: the sequence's length, the value bits the lead carries,
    // and the smallest value a sequence of that length may hold.
    struct Form {
        unsigned char mask, lead;
        size_t length;
        char32_t smallest;
    };
    static const Form kForms[] = {
        {0x80, 0x00, 1, 0x00}, {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
    for (const Form& form : kForms) {
        if ((text[0] & form.mask) != form.lead) continue;
        if (form.length > left) return 0;
        char32_t value = text[0] & static_cast<unsigned char>(~form.mask);
        for (size_t i = 1; i < form.length; ++i) {
            if ((text[i] & 0xC0) != 0x80) return 0;
            value = value << 6 | (text[i] & 0x3F);
        }
        if (value < form.smallest || value > kLargestCharacter ||
            (value >= kFirstSurrogate && value <= kLastSurrogate))
            return 0;
        *character = value;
        return form.length;
    }
    return 0;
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
