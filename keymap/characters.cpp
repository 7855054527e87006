#include "keymap/characters.h"

#include <stdio.h>

#include "platform/host/glyphs.h"

namespace zuv {

namespace {

const uint8_t kFirstPrintable = 0x20;
const uint8_t kDeleteCode = 0x7F;

// 20h-7Eh in order.
const char* const kAsciiKeysyms[] = {
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "apostrophe",
    "parenleft", "parenright", "asterisk", "plus", "comma", "minus", "period", "slash",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "colon", "semicolon", "less", "equal", "greater", "question", "at",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "bracketleft", "backslash", "bracketright", "asciicircum", "underscore", "grave",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "braceleft", "bar", "braceright", "asciitilde",
};

// The letters U+0430 to U+044F; the capitals take the same names in capitals.
const char* const kCyrillicSmall[32] = {
    "a", "be", "ve", "ghe", "de", "ie", "zhe", "ze", "i", "shorti", "ka", "el", "em", "en", "o", "pe",
    "er", "es", "te", "u", "ef", "ha", "tse", "che", "sha", "shcha", "hardsign", "yeru", "softsign",
    "e", "yu", "ya",
};

struct NamedKeysym {
    char32_t c;
    const char* name;
};
const NamedKeysym kOtherCyrillic[] = {
    {U'Ё', "Cyrillic_IO"}, {U'ё', "Cyrillic_io"},
    {U'Є', "Ukrainian_IE"}, {U'є', "Ukrainian_ie"},
    {U'Ї', "Ukrainian_YI"}, {U'ї', "Ukrainian_yi"},
    {U'Ў', "Byelorussian_SHORTU"}, {U'ў', "Byelorussian_shortu"},
};

std::string Upper(const char* name)
{
    std::string out(name);
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

}  // namespace

char32_t TypedCharacter(uint8_t code)
{
    if (code < kFirstPrintable || code == kDeleteCode) return kNoCharacter;
    return GlyphOf(code);
}

bool CapsChangesCharacter(uint8_t code)
{
    char32_t c = TypedCharacter(code);
    return (c >= U'a' && c <= U'z') || (c >= U'а' && c <= U'џ');
}

std::string XkbKeysym(uint8_t code)
{
    char32_t c = TypedCharacter(code);
    if (c == kNoCharacter) return "";
    if (c < kDeleteCode) return kAsciiKeysyms[c - kFirstPrintable];
    if (c >= U'а' && c <= U'я') return std::string("Cyrillic_") + kCyrillicSmall[c - U'а'];
    if (c >= U'А' && c <= U'Я') return "Cyrillic_" + Upper(kCyrillicSmall[c - U'А']);
    for (const NamedKeysym& named : kOtherCyrillic)
        if (named.c == c) return named.name;
    char name[12];
    snprintf(name, sizeof name, "U%04X", static_cast<unsigned>(c));
    return name;
}

std::string Utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

bool DecodeUtf8(const std::string& text, size_t* at, char32_t* c)
{
    size_t i = *at;
    if (i >= text.size()) return false;
    uint8_t lead = static_cast<uint8_t>(text[i]);
    int tail;
    char32_t value;
    if (lead < 0x80) {
        tail = 0;
        value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        tail = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        tail = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        tail = 3;
        value = lead & 0x07;
    } else {
        return false;
    }
    if (i + 1 + tail > text.size()) return false;
    for (int k = 1; k <= tail; ++k) {
        uint8_t next = static_cast<uint8_t>(text[i + k]);
        if ((next & 0xC0) != 0x80) return false;
        value = value << 6 | (next & 0x3F);
    }
    *at = i + 1 + tail;
    *c = value;
    return true;
}

std::string HexByte(uint8_t value)
{
    const char kDigits[] = "0123456789ABCDEF";
    return std::string{kDigits[value >> 4], kDigits[value & 0xF]};
}

}  // namespace zuv
