// Terminal input to the KeyCodes of the PC's keyboard BIOS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/curses_api.h"
#include "platform/host/key_decoder.h"

namespace {

TerminalInput Key(int code) { return TerminalInput{true, static_cast<uint32_t>(code)}; }
TerminalInput Char(char32_t value) { return TerminalInput{false, static_cast<uint32_t>(value)}; }

std::vector<TerminalInput> Chars(const std::u32string& text)
{
    std::vector<TerminalInput> inputs;
    for (char32_t c : text) inputs.push_back(Char(c));
    return inputs;
}

struct Case {
    const char* name;
    std::vector<TerminalInput> inputs;
    int32_t key;
    size_t used;
};

// Each case's inputs are all the terminal sent.
void ExpectDecoded(const std::vector<Case>& cases, bool burstEnded = true)
{
    for (const Case& c : cases) {
        size_t used = 99;
        int32_t key = DecodeKey(c.inputs.data(), c.inputs.size(), burstEnded, &used);
        EXPECT_EQ(key, c.key) << c.name;
        EXPECT_EQ(used, c.used) << c.name;
    }
}

// The keys of a whole burst, decoded one after the other as the keyboard
// does, with the burst's end known.
std::vector<int32_t> DecodeBurst(const std::vector<TerminalInput>& inputs)
{
    std::vector<int32_t> keys;
    size_t next = 0;
    while (next < inputs.size()) {
        size_t used = 0;
        int32_t key = DecodeKey(inputs.data() + next, inputs.size() - next, true, &used);
        if (used == 0) return {-99};  // stuck
        keys.push_back(key);
        next += used;
    }
    return keys;
}

TEST(KeyDecoder, CursesKeys)
{
    ExpectDecoded({
        {"up", {Key(KEY_UP)}, 0x4800, 1},
        {"down", {Key(KEY_DOWN)}, 0x5000, 1},
        {"left", {Key(KEY_LEFT)}, 0x4B00, 1},
        {"right", {Key(KEY_RIGHT)}, 0x4D00, 1},
        {"shift right", {Key(KEY_SRIGHT)}, 0x4D00, 1},
        {"home", {Key(KEY_HOME)}, 0x4700, 1},
        {"end", {Key(KEY_END)}, 0x4F00, 1},
        {"page up", {Key(KEY_PPAGE)}, 0x4900, 1},
        {"page down", {Key(KEY_NPAGE)}, 0x5100, 1},
        {"insert", {Key(KEY_IC)}, 0x5200, 1},
        {"delete", {Key(KEY_DC)}, 0x5300, 1},
        {"F1", {Key(KEY_F(1))}, 0x3B00, 1},
        {"F5", {Key(KEY_F(5))}, 0x3F00, 1},
        {"F10", {Key(KEY_F(10))}, 0x4400, 1},
        {"F11", {Key(KEY_F(11))}, 0x8500, 1},
        {"F12", {Key(KEY_F(12))}, 0x8600, 1},
        {"keypad enter", {Key(KEY_ENTER)}, 0x0D, 1},
        {"backspace", {Key(KEY_BACKSPACE)}, 0x08, 1},
        {"shift tab", {Key(KEY_BTAB)}, 0x0F00, 1},
        {"a key the PC lacks", {Key(KEY_F(30))}, kNoKey, 1},
        {"mouse", {Key(KEY_MOUSE)}, kNoKey, 1},
    });
}

TEST(KeyDecoder, ControlCharactersAreKeysOfTheirOwn)
{
    ExpectDecoded({
        {"enter", {Char(0x0D)}, 0x0D, 1},
        {"tab", {Char(0x09)}, 0x09, 1},
        {"ctrl+h", {Char(0x08)}, 0x08, 1},
        {"backspace as DEL", {Char(0x7F)}, 0x08, 1},
        {"ctrl+a", {Char(0x01)}, 0x01, 1},
        {"ctrl+c", {Char(0x03)}, 0x03, 1},
        {"ctrl+q", {Char(0x11)}, 0x11, 1},
        {"ctrl+s", {Char(0x13)}, 0x13, 1},
        {"ctrl+z", {Char(0x1A)}, 0x1A, 1},
        {"ctrl+backslash", {Char(0x1C)}, 0x1C, 1},
        {"ctrl+j", {Char(0x0A)}, 0x0A, 1},
        {"ctrl+space", {Char(0x00)}, 0x0300, 1},
    });
}

TEST(KeyDecoder, TypedCharactersBecomeTheirCodePageCodes)
{
    ExpectDecoded({
        {"a", {Char(U'a')}, 0x61, 1},
        {"A", {Char(U'A')}, 0x41, 1},
        {"blank", {Char(U' ')}, 0x20, 1},
        {"tilde", {Char(U'~')}, 0x7E, 1},
        {"cyrillic a", {Char(U'а')}, 0xA0, 1},
        {"cyrillic A", {Char(U'А')}, 0x80, 1},
        {"cyrillic ya", {Char(U'я')}, 0xEF, 1},
        {"cyrillic yo", {Char(U'ё')}, 0xF1, 1},
        {"cyrillic YO", {Char(U'Ё')}, 0xF0, 1},
        {"numero", {Char(U'№')}, 0xFC, 1},
        {"double line", {Char(U'═')}, 0xCD, 1},
        {"shade", {Char(U'░')}, 0xB0, 1},
        {"smiling face", {Char(U'☺')}, 0x01, 1},
        {"euro", {Char(U'€')}, kNoKey, 1},
        {"emoji", {Char(U'😀')}, kNoKey, 1},
    });
}

TEST(KeyDecoder, EscapeAloneAndSequencesCursesDidNotKnow)
{
    ExpectDecoded({
        {"esc", Chars(U"\x1b"), 0x1B, 1},
        {"esc twice", Chars(U"\x1b\x1b"), 0x1B, 1},
        {"esc then a key", {Char(0x1B), Key(KEY_UP)}, 0x1B, 1},
        {"esc then x", Chars(U"\x1bx"), 0x1B, 1},
        {"esc then enter", Chars(U"\x1b\r"), 0x1B, 1},
        {"esc then [ alone", Chars(U"\x1b["), 0x1B, 1},
        {"esc then O alone", Chars(U"\x1bO"), 0x1B, 1},
        {"esc O then a key", {Char(0x1B), Char('O'), Key(KEY_UP)}, 0x1B, 1},
        {"csi up", Chars(U"\x1b[A"), 0x4800, 3},
        {"csi right", Chars(U"\x1b[C"), 0x4D00, 3},
        {"ss3 down", Chars(U"\x1bOB"), 0x5000, 3},
        {"csi home", Chars(U"\x1b[H"), 0x4700, 3},
        {"ss3 end", Chars(U"\x1bOF"), 0x4F00, 3},
        {"vt home", Chars(U"\x1b[1~"), 0x4700, 4},
        {"vt insert", Chars(U"\x1b[2~"), 0x5200, 4},
        {"vt delete", Chars(U"\x1b[3~"), 0x5300, 4},
        {"vt end", Chars(U"\x1b[4~"), 0x4F00, 4},
        {"vt page up", Chars(U"\x1b[5~"), 0x4900, 4},
        {"vt page down", Chars(U"\x1b[6~"), 0x5100, 4},
        {"ss3 F1", Chars(U"\x1bOP"), 0x3B00, 3},
        {"ss3 F4", Chars(U"\x1bOS"), 0x3E00, 3},
        {"vt F5", Chars(U"\x1b[15~"), 0x3F00, 5},
        {"vt F6", Chars(U"\x1b[17~"), 0x4000, 5},
        {"vt F10", Chars(U"\x1b[21~"), 0x4400, 5},
        {"vt F11", Chars(U"\x1b[23~"), 0x8500, 5},
        {"vt F12", Chars(U"\x1b[24~"), 0x8600, 5},
        {"linux console F1", Chars(U"\x1b[[A"), 0x3B00, 4},
        {"linux console F5", Chars(U"\x1b[[E"), 0x3F00, 4},
        {"keypad enter", Chars(U"\x1bOM"), 0x0D, 3},
        {"keypad 7", Chars(U"\x1bOw"), '7', 3},
        {"shift up", Chars(U"\x1b[1;2A"), 0x4800, 6},
        {"shift page down", Chars(U"\x1b[6;2~"), 0x5100, 6},
        {"shift F5", Chars(U"\x1b[15;2~"), kNoKey, 7},
        {"ctrl up", Chars(U"\x1b[1;5A"), kNoKey, 6},
        {"alt delete", Chars(U"\x1b[3;3~"), kNoKey, 6},
        {"focus report", Chars(U"\x1b[I"), kNoKey, 3},
        {"unknown tilde key", Chars(U"\x1b[99~"), kNoKey, 5},
        {"cut off", Chars(U"\x1b[1;"), kNoKey, 4},
    });
}

// What follows a key in the same burst is left for the next read.
TEST(KeyDecoder, KeysTypedBehindASequenceStay)
{
    ExpectDecoded({
        {"up then b", Chars(U"\x1b[Ab"), 0x4800, 3},
        {"esc then enter inside a sequence", Chars(U"\x1b[1\r"), kNoKey, 3},
        {"a then esc", Chars(U"a\x1b"), 0x61, 1},
        {"sequence broken by a key", {Char(0x1B), Char('['), Char('1'), Key(KEY_UP)}, kNoKey, 3},
    });
}

// What may be the start of a sequence waits for the rest while more can
// still come; a whole key does not.
TEST(KeyDecoder, SequencesCutByTheEndOfTheInputWaitForMore)
{
    ExpectDecoded(
        {
            {"esc", Chars(U"\x1b"), kKeyIncomplete, 0},
            {"csi", Chars(U"\x1b["), kKeyIncomplete, 0},
            {"ss3", Chars(U"\x1bO"), kKeyIncomplete, 0},
            {"parameters", Chars(U"\x1b[1;"), kKeyIncomplete, 0},
            {"tilde key", Chars(U"\x1b[15"), kKeyIncomplete, 0},
            {"linux console F-key", Chars(U"\x1b[["), kKeyIncomplete, 0},
            {"up", Chars(U"\x1b[A"), 0x4800, 3},
            {"esc then enter", Chars(U"\x1b\r"), 0x1B, 1},
            {"esc twice", Chars(U"\x1b\x1b"), 0x1B, 1},
            {"a", Chars(U"a\x1b["), 0x61, 1},
        },
        false);
}

// Keys sent together are the keys sent apart, however many.
TEST(KeyDecoder, BurstsAreDecodedKeyByKey)
{
    std::u32string rights;
    std::vector<int32_t> twentyRights(20, 0x4D00);
    for (int i = 0; i < 20; ++i) rights += U"\x1b[C";
    EXPECT_EQ(DecodeBurst(Chars(rights)), twentyRights);
    EXPECT_EQ(DecodeBurst(Chars(U"\x1b\r")), (std::vector<int32_t>{0x1B, 0x0D}));
    EXPECT_EQ(DecodeBurst(Chars(U"\x1bx\x1b\x1b")), (std::vector<int32_t>{0x1B, 'x', 0x1B, 0x1B}));
    EXPECT_EQ(DecodeBurst(Chars(U"\x1bOA\x1b[6~\x1b[[Bq\x1b")),
              (std::vector<int32_t>{0x4800, 0x5100, 0x3C00, 'q', 0x1B}));
    EXPECT_EQ(DecodeBurst({Char(0x1B), Key(KEY_UP), Char(0x1B), Char('['), Char('B')}),
              (std::vector<int32_t>{0x1B, 0x4800, 0x5000}));
}

TEST(KeyDecoder, NothingToDecode)
{
    size_t used = 99;
    EXPECT_EQ(DecodeKey(nullptr, 0, true, &used), kNoKey);
    EXPECT_EQ(used, 0u);
}

}  // namespace
