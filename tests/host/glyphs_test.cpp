// The screen's character set as Unicode.
#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <set>

#include "platform/host/glyphs.h"

namespace {

class Glyphs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr); }
};

TEST_F(Glyphs, EveryCodeIsOnePrintableColumn)
{
    for (int code = 0; code < 256; ++code) {
        wchar_t glyph = static_cast<wchar_t>(GlyphOf(static_cast<uint8_t>(code)));
        EXPECT_TRUE(iswprint(glyph)) << "code " << code;
        EXPECT_EQ(wcwidth(glyph), 1) << "code " << code;
    }
}

// 00h and 20h are both blanks; every other code has a picture of its own.
TEST_F(Glyphs, EveryCodeHasItsOwnGlyphExceptTheTwoBlanks)
{
    std::set<char32_t> seen;
    for (int code = 1; code < 256; ++code) EXPECT_TRUE(seen.insert(GlyphOf(static_cast<uint8_t>(code))).second) << code;
    EXPECT_EQ(GlyphOf(0x00), U' ');
    EXPECT_EQ(GlyphOf(0x20), U' ');
}

TEST_F(Glyphs, EveryGlyphLeadsBackToItsCode)
{
    for (int code = 1; code < 256; ++code) EXPECT_EQ(CodeOfGlyph(GlyphOf(static_cast<uint8_t>(code))), code);
    EXPECT_EQ(CodeOfGlyph(U' '), 0x20);
}

TEST_F(Glyphs, CharactersOutsideTheCodePageHaveNoCode)
{
    for (char32_t glyph : {U'€', U'ä', U'\u0000', U'\u0085', U'😀', U'ґ'}) EXPECT_EQ(CodeOfGlyph(glyph), kNoGlyphCode);
}

TEST_F(Glyphs, PicturesOfTheControlCodesAndTheSigns)
{
    struct Case {
        uint8_t code;
        char32_t glyph;
    };
    const Case cases[] = {
        {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x0D, U'♪'}, {0x10, U'►'}, {0x11, U'◄'},
        {0x18, U'↑'}, {0x19, U'↓'}, {0x1A, U'→'}, {0x1B, U'←'}, {0x1F, U'▼'}, {0x7F, U'⌂'},
        {0x41, U'A'}, {0x7E, U'~'}, {0xB0, U'░'}, {0xC9, U'╔'}, {0xDB, U'█'}, {0xFC, U'№'},
        {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    for (const Case& c : cases) EXPECT_EQ(GlyphOf(c.code), c.glyph) << "code " << int(c.code);
}

// The upper half is code page 866 itself: the system's own converter agrees.
TEST_F(Glyphs, UpperHalfAgreesWithTheSystemConverter)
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
        EXPECT_EQ(GlyphOf(static_cast<uint8_t>(code)), expected) << "code " << code;
    }
    iconv_close(converter);
}

TEST(OutputLineForTerminal, ShowsTheSignsAboveTheAsciiRangeAndKeepsControls)
{
    const uint8_t line[] = {'\r', '\n', 'Z', ' ', 0xFE, ' ', 0x80, 0xFC, '\n'};
    EXPECT_EQ(OutputLineForTerminal(line, sizeof line), std::string(u8"\r\nZ ■ А№\n"));
}

}  // namespace
