// zuvkeymap console: the keymap loadkeys reads, parsed and compiled by
// loadkeys itself (no console needed), and what the compiled planes hold.
#include <gtest/gtest.h>

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "tests/keymap/keymap_run.h"

namespace {

// loadkeys --bkeymap: "bkeymap", 256 bytes saying which planes follow, then
// 128 little-endian entries for each of them.
const size_t kPlanes = 256;
const size_t kKeysPerPlane = 128;
typedef std::map<int, std::vector<uint16_t>> Planes;

Planes DecodeBinaryKeymap(const std::string& bytes)
{
    Planes planes;
    const std::string kMagic = "bkeymap";
    EXPECT_EQ(bytes.substr(0, kMagic.size()), kMagic);
    size_t at = kMagic.size() + kPlanes;
    for (size_t p = 0; p < kPlanes; ++p) {
        if (bytes[kMagic.size() + p] == 0) continue;
        std::vector<uint16_t>& keys = planes[static_cast<int>(p)];
        for (size_t k = 0; k < kKeysPerPlane && at + 1 < bytes.size(); ++k, at += 2)
            keys.push_back(static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8));
    }
    EXPECT_EQ(at, bytes.size());
    return planes;
}

class KeymapConsole : public ::testing::Test {
protected:
    void SetUp() override { folder = MakeTempFolder(); }
    void TearDown() override { RemoveFolder(folder); }

    std::string Export(const std::string& layout)
    {
        WriteFileBytes(folder + "/ZUV.KBD", layout);
        CommandResult map = RunKeymap(folder, {"console"});
        EXPECT_EQ(map.exitCode, 0) << map.errors;
        WriteFileBytes(folder + "/zuv.map", map.output);
        return map.output;
    }

    std::string folder;
};

// -u: without a console loadkeys cannot see that the console takes Unicode,
// and would look the characters up in an 8-bit character set.
TEST_F(KeymapConsole, LoadkeysParsesAndCompilesIt)
{
    std::string odd = ShippedLayout();
    odd[9 + 10 * 13 + 6] = '\x01';  // q: a control code in frame drawing
    for (const std::string& layout : {ShippedLayout(), odd}) {
        Export(layout);
        CommandResult parse = RunCommand(folder, {"loadkeys", "-u", "--parse", "zuv.map"});
        EXPECT_EQ(parse.exitCode, 0) << parse.errors;
        EXPECT_EQ(parse.errors, "");
        CommandResult binary = RunCommand(folder, {"loadkeys", "-u", "--bkeymap", "zuv.map"});
        EXPECT_EQ(binary.exitCode, 0) << binary.errors;
        EXPECT_EQ(binary.errors, "");
        Planes planes = DecodeBinaryKeymap(binary.output);
        std::vector<int> numbers;
        for (const auto& plane : planes) numbers.push_back(plane.first);
        // Shift 1, Control 4, Alt 8, Russian letters ShiftL 16, frame drawing
        // ShiftR 32, Caps Lock CtrlL 64.
        EXPECT_EQ(numbers, (std::vector<int>{0,  1,  16, 17, 20, 24, 28, 32,  33,  36,  40,  44,  48,
                                             49, 52, 56, 60, 64, 65, 68, 72,  76,  80,  81,  84,  88,
                                             92, 96, 97, 100, 104, 108, 112, 113, 116, 120, 124}));
    }
}

TEST_F(KeymapConsole, PlanesHoldTheModesCharacters)
{
    Export(ShippedLayout());
    CommandResult binary = RunCommand(folder, {"loadkeys", "-u", "--bkeymap", "zuv.map"});
    ASSERT_EQ(binary.exitCode, 0) << binary.errors;
    Planes planes = DecodeBinaryKeymap(binary.output);
    // Entries as the kernel takes them: ASCII as Latin-1 keysyms, other
    // characters as Unicode xor F000h, the locks as KT_LOCK (0Ah) entries.
    const int kQ = 16, kSlash = 53, kCaps = 58, kRightCtrl = 97, kRightAlt = 100, kEnter = 28;
    const int kC = 46, kTwo = 3, kLeftBracket = 26, kLeftCtrl = 29, kLeftAlt = 56, kF1 = 59, kF2 = 60,
              kKeypad7 = 71, kDelete = 111;
    struct Case {
        int plane;
        int key;
        uint16_t value;
        const char* what;
    } cases[] = {
        {0, kQ, 0x0071, "q"},          {1, kQ, 0x0051, "Q"},
        {64, kQ, 0x0051, "Caps: Q"},   {65, kQ, 0x0071, "Caps Shift: q"},
        {16, kQ, 0xF439, "й"},         {17, kQ, 0xF419, "Й"},
        {80, kQ, 0xF419, "Caps: Й"},   {81, kQ, 0xF439, "Caps Shift: й"},
        {32, kQ, 0xD50C, "┌"},         {33, kQ, 0xD554, "╔"},
        {48, kQ, 0xD50C, "┌ from Russian"}, {96, kQ, 0xD50C, "Caps: ┌"},
        {16, kSlash, 0x002E, "."},     {80, kSlash, 0x002E, "Caps: ."},
        {0, kRightCtrl, 0x0A04, "ShiftL_Lock"}, {112, kRightCtrl, 0x0A04, "ShiftL_Lock"},
        {0, kRightAlt, 0x0A05, "ShiftR_Lock"},  {113, kRightAlt, 0x0A05, "ShiftR_Lock"},
        {0, kCaps, 0x0A06, "CtrlL_Lock"},       {81, kCaps, 0x0A06, "CtrlL_Lock"},
        {16, kEnter, 0x0201, "Return"},         {113, kEnter, 0x0201, "Return"},
        // Under the modes, Ctrl, Alt and the keys besides the 47 act as ever.
        {16, kF1, 0x0100, "F1"},                {96, kKeypad7, 0x0307, "KP_7"},
        {20, kC, 0x0003, "Russian Ctrl+C"},     {84, kTwo, 0x0000, "Russian Caps Ctrl+2: NUL"},
        {36, kLeftBracket, 0x001B, "frame Ctrl+[: Esc"},
        {24, kQ, 0x0871, "Russian Alt+Q"},      {24, kF2, 0x0501, "Russian Alt+F2: console 2"},
        {60, kC, 0x0803, "Russian frame Ctrl+Alt+C"}, {28, kDelete, 0x020C, "Russian Ctrl+Alt+Del: Boot"},
        {28, kF1, 0x0500, "Russian Ctrl+Alt+F1: console 1"},
        {20, kLeftCtrl, 0x0702, "Control let go under Ctrl"}, {24, kLeftAlt, 0x0703, "Alt let go under Alt"},
        {120, kRightCtrl, 0x0A04, "ShiftL_Lock under Alt"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(planes.count(c.plane)) << c.plane;
        EXPECT_EQ(planes[c.plane][c.key], c.value) << "plane " << c.plane << " key " << c.key << ": " << c.what;
    }
}

TEST_F(KeymapConsole, KeyLinesAndControlCodes)
{
    std::string odd = ShippedLayout();
    odd[9 + 10 * 13 + 6] = '\x01';
    std::string map = Export(odd);
    EXPECT_NE(map.find("\n# key 'q'\n"
                       "plain keycode 16 = U+0071\n"
                       "shift keycode 16 = U+0051\n"
                       "shiftl keycode 16 = U+0439\n"
                       "shiftl shift keycode 16 = U+0419\n"
                       "shiftr keycode 16 = VoidSymbol    # 01h: a control code, no character\n"
                       "shiftr shift keycode 16 = U+2554\n"),
              std::string::npos)
        << map;
}

// The editor shows and edits the first record of a key cap; a later one
// and a key without a record are left out, and said so.
TEST_F(KeymapConsole, RepeatedKeyCapTakesTheFirstRecord)
{
    std::string layout = ShippedLayout();
    layout[9 + 10 * 14] = 'q';  // the record of w, now a second record of q
    std::string map = Export(layout);
    EXPECT_NE(map.find("# Note: record 15: a second record for key 'q'; left out, the first one counts.\n"
                       "# Note: no record for key 'w'; the key is left out.\n"),
              std::string::npos)
        << map;
    EXPECT_NE(map.find("shiftl keycode 16 = U+0439\n"), std::string::npos);
    EXPECT_EQ(map.find("keycode 17 "), std::string::npos);
    EXPECT_EQ(map.find("U+0446"), std::string::npos);  // ц, of the second record
    WriteFileBytes(folder + "/ZUV.KBD", layout);
    std::string symbols = RunKeymap(folder, {"xkb"}).output;
    EXPECT_NE(symbols.find("// Note: record 15: a second record for key 'q'; left out, the first one counts.\n"),
              std::string::npos);
    EXPECT_EQ(symbols.find("<AD02>"), std::string::npos);
}

}  // namespace
