// Repeated characters, blanks, padding, centring and number texts.
#include <gtest/gtest.h>
#include <stdint.h>

#include <ostream>
#include <string>

#include "runtime/text.h"

using namespace zuv;

namespace {

std::string Str(const ShortString& s) { return std::string(reinterpret_cast<const char*>(s.text), s.length); }

ShortString Short(const std::string& s) { return BytesText(reinterpret_cast<const uint8_t*>(s.data()), static_cast<uint16_t>(s.size())); }

std::string Blanks(size_t n) { return std::string(n, ' '); }

TEST(Text, RepeatCharAndSpaces)
{
    EXPECT_EQ(Str(RepeatChar('x', 0)), "");
    EXPECT_EQ(Str(RepeatChar('x', 3)), "xxx");
    EXPECT_EQ(Str(RepeatChar('\xCD', 255)), std::string(255, '\xCD'));
    EXPECT_EQ(Str(Spaces(0)), "");
    EXPECT_EQ(Str(Spaces(29)), Blanks(29));
}

struct FieldCase {
    std::string text;
    uint8_t width;
    std::string padded;
    std::string centred;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.text.size() << " characters in " << int(c.width); }

class TextInField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(TextInField, PadsOnTheRightAndCentresWithBlanksInFrontOnly)
{
    const FieldCase& c = GetParam();
    ShortString text = Short(c.text);
    EXPECT_EQ(Str(PadRight(text, c.width)), c.padded);
    EXPECT_EQ(Str(CenterText(text, c.width)), c.centred);
    EXPECT_EQ(Str(text), c.text) << "the caller's copy is kept";
}

const std::string k80(80, 'w');
const std::string k79(79, 'w');
const std::string k57(57, 'b');
const std::string k25(25, 't');

INSTANTIATE_TEST_SUITE_P(
    Cases, TextInField,
    ::testing::Values(FieldCase{"Esc", 11, "Esc" + Blanks(8), Blanks(4) + "Esc"},
                      FieldCase{"", 11, Blanks(11), Blanks(5)},
                      FieldCase{"ScrollLock", 11, "ScrollLock ", "ScrollLock"},
                      FieldCase{"", 80, Blanks(80), Blanks(40)},
                      FieldCase{k80, 80, k80, k80},
                      FieldCase{k79, 80, k79 + " ", k79},
                      FieldCase{k57, 80, k57 + Blanks(23), Blanks(11) + k57},
                      FieldCase{k25, 80, k25 + Blanks(55), Blanks(27) + k25},
                      // Wider than the field: unchanged.
                      FieldCase{"toolong", 3, "toolong", "toolong"},
                      FieldCase{std::string(255, 'z'), 255, std::string(255, 'z'), std::string(255, 'z')}));

struct NumberCase {
    int32_t value;
    std::string text;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.value; }

class NumberText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberText, IsTheShortestDecimalForm)
{
    EXPECT_EQ(Str(LongToText(GetParam().value)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberText,
                         ::testing::Values(NumberCase{0, "0"}, NumberCase{-5, "-5"}, NumberCase{7, "7"},
                                           NumberCase{10, "10"}, NumberCase{22440, "22440"},
                                           NumberCase{1234, "1234"},
                                           NumberCase{INT32_MAX, "2147483647"},
                                           NumberCase{INT32_MIN, "-2147483648"}));

TEST(Text, ANameTooLongForItsRoomLosesItsMiddle)
{
    struct Case {
        const char* name;
        uint8_t room;
        const char* shortened;
    };
    const Case cases[] = {
        {"ZUV.KBD", 7, "ZUV.KBD"},
        {"ZUV.KBD", 200, "ZUV.KBD"},
        {"ABCDEFGHIJ.KBD", 10, "ABC....KBD"},  // 7 kept: 3 in front, 4 behind
        {"ABCDEFGHIJ.KBD", 9, "ABC...KBD"},
        {"ABCDEFGHIJ.KBD", 13, "ABCDE...J.KBD"},
        {"ABCD", 3, "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Str(ShortenedName(Text(c.name), c.room)), c.shortened) << int(c.room);
    }
}

TEST(Text, NameBetweenTwoTextsIsShortenedToTheWidth)
{
    EXPECT_EQ(Str(NameBetween("<", Text("ZUV.KBD"), ">", 20)), "<ZUV.KBD>");
    EXPECT_EQ(Str(NameBetween("Файл \"", Text("ABCDEFGHIJ.KBD"), "\"", 17)), "Файл \"ABC....KBD\"");
}

}  // namespace
