// The screen's character set as Unicode.
#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <set>

#include "codepage/cp866.h"

namespace {

using namespace zuv;

class Cp866 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr); }
};

TEST_F(Cp866, EveryCodeIsOnePrintableColumn)
{
    for (int code = 0; code < 256; ++code) {
        wchar_t glyph = static_cast<wchar_t>(Cp866Glyph(static_cast<uint8_t>(code)));
        EXPECT_TRUE(iswprint(glyph)) << "code " << code;
        EXPECT_EQ(wcwidth(glyph), 1) << "code " << code;
    }
}

// 00h and 20h are both blanks; every other code has a picture of its own.
TEST_F(Cp866, EveryCodeHasItsOwnGlyphExceptTheTwoBlanks)
{
    std::set<char32_t> seen;
    for (int code = 1; code < 256; ++code) EXPECT_TRUE(seen.insert(Cp866Glyph(static_cast<uint8_t>(code))).second) << code;
    EXPECT_EQ(Cp866Glyph(0x00), U' ');
    EXPECT_EQ(Cp866Glyph(0x20), U' ');
}

TEST_F(Cp866, EveryGlyphLeadsBackToItsCode)
{
    for (int code = 1; code < 256; ++code) EXPECT_EQ(Cp866Code(Cp866Glyph(static_cast<uint8_t>(code))), code);
    EXPECT_EQ(Cp866Code(U' '), 0x20);
}

TEST_F(Cp866, CharactersOutsideTheCodePageHaveNoCode)
{
    for (char32_t glyph : {U'€', U'ä', U'\u0000', U'\u0085', U'😀', U'ґ'}) EXPECT_EQ(Cp866Code(glyph), kNoCp866Code);
}

// All 256 pictures, row by row as the code page's chart shows them: the PC's
// pictures of the control codes, ASCII, the house, then code page 866. 00h is
// drawn blank, FFh is the no-break space.
TEST_F(Cp866, EveryCodeHasThePictureOfTheCodePageChart)
{
    const char32_t chart[16][17] = {
        U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼", U" !\"#$%&'()*+,-./", U"0123456789:;<=>?",
        U"@ABCDEFGHIJKLMNO", U"PQRSTUVWXYZ[\\]^_", U"`abcdefghijklmno", U"pqrstuvwxyz{|}~⌂",
        U"АБВГДЕЖЗИЙКЛМНОП", U"РСТУФХЦЧШЩЪЫЬЭЮЯ", U"абвгдежзийклмноп", U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
        U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧", U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀", U"рстуфхцчшщъыьэюя", U"ЁёЄєЇїЎў°∙·√№¤■\u00A0",
    };
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(Cp866Glyph(static_cast<uint8_t>(code)), chart[code / 16][code % 16])
            << "code " << std::hex << code;
}

// The upper half is code page 866 itself: the system's own converter agrees.
TEST_F(Cp866, UpperHalfAgreesWithTheSystemConverter)
{
    iconv_t converter = iconv_open("UTF-32LE", "CP866");
    if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP866 converter";
    for (int code = 0x80; code < 256; ++code) {
        char in = static_cast<char>(code);
        unsigned char out[4] = {};
        char* inPointer = &in;
        char* outPointer = reinterpret_cast<char*>(out);
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        ASSERT_NE(iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft), static_cast<size_t>(-1)) << code;
        char32_t expected = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
        EXPECT_EQ(Cp866Glyph(static_cast<uint8_t>(code)), expected) << "code " << code;
    }
    iconv_close(converter);
}

}  // namespace
