#include "codepage/cp866.h"

namespace zuv {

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

char32_t Cp866Glyph(uint8_t code)
{
    if (code < kFirstPrintableAscii) return kControlGlyphs[code];
    if (code < kHouseCode) return code;
    if (code == kHouseCode) return kHouseGlyph;
    return kUpperGlyphs[code - kFirstUpperCode];
}

int16_t Cp866Code(char32_t glyph)
{
    // 00h is drawn as a blank too, but a blank is 20h.
    if (glyph >= kFirstPrintableAscii && glyph < kHouseCode) return static_cast<int16_t>(glyph);
    for (int16_t code = 1; code < 256; ++code)
        if (Cp866Glyph(static_cast<uint8_t>(code)) == glyph) return code;
    return kNoCp866Code;
}

}  // namespace zuv
