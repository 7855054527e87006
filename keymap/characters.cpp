#include "keymap/characters.h"

#include <stdio.h>

#include "codepage/cp866.h"
#include "codepage/utf8.h"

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
    return Cp866Glyph(code);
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
    uint8_t bytes[kUtf8MaxBytes];
    return std::string(reinterpret_cast<const char*>(bytes), Utf8Encode(c, bytes));
}

bool DecodeUtf8(const std::string& text, size_t* at, char32_t* c)
{
    if (*at >= text.size()) return false;
    uint8_t length = Utf8Decode(reinterpret_cast<const uint8_t*>(text.data()) + *at, text.size() - *at, c);
    *at += length;
    return length != 0;
}

std::string HexByte(uint8_t value)
{
    const char kDigits[] = "0123456789ABCDEF";
    return std::string{kDigits[value >> 4], kDigits[value & 0xF]};
}

bool IsControlCharacter(char32_t c) { return c < kFirstPrintable || c == kDeleteCode || (c >= 0x80 && c <= 0x9F); }

std::string CodePoint(char32_t c)
{
    char text[12];
    snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

std::string Printable(const std::string& text)
{
    std::string out;
    for (size_t at = 0; at < text.size();) {
        size_t start = at;
        char32_t c;
        if (DecodeUtf8(text, &at, &c) && !IsControlCharacter(c)) {
            out.append(text, start, at - start);
            continue;
        }
        // Each byte of a control character or of bytes that are no UTF-8.
        if (at == start) at = start + 1;
        for (size_t i = start; i < at; ++i) out += "\\x" + HexByte(static_cast<uint8_t>(text[i]));
    }
    return out;
}

}  // namespace zuv
