// Code page 866 characters as Unicode characters, XKB keysyms and UTF-8,
// and the forms messages write bytes and characters in.
#ifndef ZUV_KEYMAP_CHARACTERS_H
#define ZUV_KEYMAP_CHARACTERS_H

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace zuv {

enum : char32_t { kNoCharacter = 0 };

// The character the code stands for when typed; kNoCharacter for the control
// codes 00h-1Fh and 7Fh, which a keyboard layout cannot give as characters.
char32_t TypedCharacter(uint8_t code);

// True when Caps Lock changes the character into another (a lower-case
// letter), as XKB does to a key whose type leaves Caps Lock unused.
bool CapsChangesCharacter(uint8_t code);

// The XKB keysym name of the code's character: the usual names for ASCII, the
// named Cyrillic keysyms, Uxxxx otherwise; empty for a control code.
std::string XkbKeysym(uint8_t code);

// The character in UTF-8; empty for a value that is no character.
std::string Utf8(char32_t c);

// Decodes one UTF-8 character of text at *at and moves *at past it; false
// (and *at unchanged) when the bytes there are not one in its shortest form.
bool DecodeUtf8(const std::string& text, size_t* at, char32_t* c);

// Two upper-case hexadecimal digits.
std::string HexByte(uint8_t value);

// The control characters, which terminals take as commands: 00h-1Fh, 7Fh
// and U+0080 to U+009F.
bool IsControlCharacter(char32_t c);

// U+XXXX.
std::string CodePoint(char32_t c);

// The text for a message line: well-formed UTF-8 without control characters
// as it is, every other byte as \xNN.
std::string Printable(const std::string& text);

}  // namespace zuv

#endif
