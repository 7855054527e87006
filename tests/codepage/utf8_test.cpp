// UTF-8 written and read strictly: the shortest form of a scalar value only.
#include <gtest/gtest.h>

#include <string>

#include "codepage/utf8.h"

namespace {

using namespace zuv;

std::string Encoded(char32_t c)
{
    uint8_t bytes[kUtf8MaxBytes + 1] = {};
    uint8_t length = Utf8Encode(c, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

TEST(Utf8Encode, EachLengthAtItsEdgesAndNothingForNoCharacter)
{
    struct Case {
        char32_t c;
        std::string bytes;
    } cases[] = {
        {0x00, std::string(1, '\0')},
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {U'й', "\xD0\xB9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {U'╔', "\xE2\x95\x94"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {U'😀', "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, ""},  // surrogates are no characters
        {0xDFFF, ""},
        {0x110000, ""},
        {0xFFFFFFFF, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Encoded(c.c), c.bytes) << std::hex << static_cast<unsigned>(c.c);
}

TEST(Utf8Decode, WellFormedSequencesAndTheirLength)
{
    struct Case {
        std::string bytes;
        char32_t c;
        uint8_t length;
    } cases[] = {
        {std::string(1, '\0'), 0x00, 1},
        {"Ab", U'A', 1},
        {"\xC2\x80", 0x80, 2},
        {"\xD0\xB9x", U'й', 2},
        {"\xE0\xA0\x80", 0x800, 3},
        {"\xE2\x95\x94", U'╔', 3},
        {"\xEE\x80\x80", 0xE000, 3},
        {"\xF0\x90\x80\x80", 0x10000, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
    };
    for (const Case& c : cases) {
        char32_t got = 0;
        EXPECT_EQ(Utf8Decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), &got), c.length)
            << c.bytes;
        EXPECT_EQ(got, c.c) << c.bytes;
    }
}

TEST(Utf8Decode, MalformedSequencesAreRefused)
{
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"a stray continuation byte", "\x80"},
        {"a lead byte alone", "\xD0"},
        {"a lead byte before ASCII", "\xD0\x41"},
        {"three bytes cut short", "\xE2\x95"},
        {"four bytes cut short", "\xF0\x9F\x98"},
        {"an overlong ESC", "\xC0\x9B"},
        {"an overlong slash", "\xC0\xAF"},
        {"an overlong 'q' in two bytes", "\xC1\xB1"},
        {"an overlong NUL in three bytes", "\xE0\x80\x80"},
        {"an overlong in four bytes", "\xF0\x8F\xBF\xBF"},
        {"the first surrogate", "\xED\xA0\x80"},
        {"the last surrogate", "\xED\xBF\xBF"},
        {"above U+10FFFF", "\xF4\x90\x80\x80"},
        {"a five-byte lead", "\xF8\x88\x80\x80\x80"},
        {"FE", "\xFE"},
        {"FF", "\xFF"},
    };
    for (const Case& c : cases) {
        char32_t got = U'x';
        EXPECT_EQ(Utf8Decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), &got), 0) << c.name;
        EXPECT_EQ(got, U'x') << c.name;
    }
}

// A sequence is read only within the bytes given, never past them.
TEST(Utf8Decode, ReadsNoFurtherThanTheBytesLeft)
{
    const uint8_t bytes[] = {0xE2, 0x95, 0x94};
    char32_t got;
    EXPECT_EQ(Utf8Decode(bytes, 2, &got), 0);
    EXPECT_EQ(Utf8Decode(bytes, 3, &got), 3);
}

}  // namespace
