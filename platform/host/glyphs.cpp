// The PC's character set (code page 866 with the pictures of the control
// codes) as Unicode characters.
#include "glyphs.h"

namespace {

const uint8_t kFirstPrintableAscii = 0x20;
const uint8_t kHouseCode = 0x7F;
const uint8_t kFirstUpperCode = 0x80;

// 00h-1Fh: the pictures the PC draws for the control codes.
const char32_t kControlGlyphs[32] = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

const char32_t kHouseGlyph = U'⌂';

// 80h-FFh: Cyrillic letters, shades, frame pieces, blocks and signs.
const char32_t kUpperGlyphs[128] = {
    U'А', U'Б', U'В', U'Г', U'Д', U'Е', U'Ж', U'З', U'И', U'Й', U'К', U'Л', U'М', U'Н', U'О', U'П',
    U'Р', U'С', U'Т', U'У', U'Ф', U'Х', U'Ц', U'Ч', U'Ш', U'Щ', U'Ъ', U'Ы', U'Ь', U'Э', U'Ю', U'Я',
    U'а', U'б', U'в', U'г', U'д', U'е', U'ж', U'з', U'и', U'й', U'к', U'л', U'м', U'н', U'о', U'п',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'р', U'с', U'т', U'у', U'ф', U'х', U'ц', U'ч', U'ш', U'щ', U'ъ', U'ы', U'ь', U'э', U'ю', U'я',
    U'Ё', U'ё', U'Є', U'є', U'Ї', U'ї', U'Ў', U'ў', U'°', U'∙', U'·', U'√', U'№', U'¤', U'■', U'\u00A0',
};

}  // namespace

char32_t GlyphOf(uint8_t code)
{
    if (code < kFirstPrintableAscii) return kControlGlyphs[code];
    if (code < kHouseCode) return code;
    if (code == kHouseCode) return kHouseGlyph;
    return kUpperGlyphs[code - kFirstUpperCode];
}

int CodeOfGlyph(char32_t glyph)
{
    // 00h is drawn as a blank too, but a blank is 20h.
    if (glyph >= kFirstPrintableAscii && glyph < kHouseCode) return static_cast<int>(glyph);
    for (int code = 1; code < 256; ++code)
        if (GlyphOf(static_cast<uint8_t>(code)) == glyph) return code;
    return kNoGlyphCode;
}

namespace {
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}
}  // namespace

std::string OutputLineForTerminal(const uint8_t* bytes, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] < kHouseCode)
            out.push_back(static_cast<char>(bytes[i]));
        else
            AppendUtf8(out, GlyphOf(bytes[i]));
    }
    return out;
}
