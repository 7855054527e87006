// File names typed in UTF-8 in the screen's code page.
#include <gtest/gtest.h>

#include "platform/host/typed_names.h"

namespace {

// The expected texts are plain literals, which this file holds in code page
// 866; the typed names are UTF-8 (u8).
TEST(TypedNames, EachCharacterInItsCodeOrTheSubstitute)
{
    struct Case {
        const char* typed;
        std::string shown;
    };
    const Case cases[] = {
        {u8"ZUV.KBD", "ZUV.KBD"},
        {u8"нет.kbd", "нет.kbd"},
        {u8"Ёё№°", "Ёё№°"},
        {u8"╔═╗ ░▒▓", "╔═╗ ░▒▓"},
        {u8"☺↑", "\x01\x18"},           // the pictures of the control codes
        {u8"€.kbd", "?.kbd"},           // no code in 866
        {u8"a😀b", "a?b"},              // four bytes, one character
        {"\x01\x1B[31m\x7F", "??[31m?"},  // control characters have no picture
        {"\xFF\xFE", "??"},             // no UTF-8 at all
        {"\xD0", "?"},                  // cut short
        {"\xC0\xAF", "??"},             // an overlong '/'
        {"\xED\xA0\x80", "???"},        // a surrogate
        {"\xD0\x41", "?A"},             // a lead byte without its follower
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(CodePageName(c.typed), c.shown);
    }
}

}  // namespace
