// zuvkeymap console: the keymap loadkeys reads, parsed and compiled by
// loadkeys itself (no console needed), and what the compiled planes hold.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>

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
        // Each lock combination over the kernel's planes without AltGr:
        // plain 0, Shift 1, Control 4, Shift Control 5, Alt 8, Control Alt 12.
        EXPECT_EQ(numbers, (std::vector<int>{0,  1,  4,  5,  8,  12, 16, 17, 20, 21, 24, 28, 32, 33, 36, 37,
                                             40, 44, 48, 49, 52, 53, 56, 60, 64, 65, 68, 69, 72, 76, 80, 81,
                                             84, 85, 88, 92, 96, 97, 100, 101, 104, 108, 112, 113, 116, 117,
                                             120, 124}));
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
    const int kLess = 86, kPrintScreen = 99, kSpace = 57, kBackspace = 14, kKeypadPeriod = 83;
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
        // Caps Lock works by the switch of the mode: on [ in the Russian
        // letters only.
        {64, kLeftBracket, 0x005B, "Caps: ["},  {65, kLeftBracket, 0x007B, "Caps Shift: {"},
        {80, kLeftBracket, 0xF425, "Caps: Х"},  {81, kLeftBracket, 0xF445, "Caps Shift: х"},
        // The keys a PC keyboard has besides the 47, as the kernel's map has them.
        {17, kF1, 0x010A, "Russian Shift+F1: F11"},   {33, kF1, 0x010A, "frame Shift+F1: F11"},
        {65, kF1, 0x010A, "Caps Shift+F1: F11"},      {36, kF1, 0x0100, "frame Ctrl+F1: F1"},
        {16, kLess, 0x003C, "Russian <"},             {81, kLess, 0x003E, "Russian Caps Shift: >"},
        {48, kPrintScreen, 0x001C, "frame from Russian PrintScreen: Ctrl+\\"},
        {20, kSpace, 0x0000, "Russian Ctrl+Space: NUL"},
        {21, kQ, 0x0011, "Russian Ctrl+Shift+Q"},     {69, kQ, 0x0011, "Caps Ctrl+Shift+Q"},
        {24, kEnter, 0x080D, "Russian Alt+Enter"},    {40, kBackspace, 0x087F, "frame Alt+Backspace"},
        {84, kBackspace, 0x0008, "Russian Caps Ctrl+Backspace"},
        {28, kKeypadPeriod, 0x020C, "Russian Ctrl+Alt+keypad Del: Boot"},
        {76, kKeypadPeriod, 0x020C, "Caps Ctrl+Alt+keypad Del: Boot"},
        {4, kCaps, 0x0A06, "Ctrl+Caps Lock: CtrlL_Lock, no light"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(planes.count(c.plane)) << c.plane;
        EXPECT_EQ(planes[c.plane][c.key], c.value) << "plane " << c.plane << " key " << c.key << ": " << c.what;
    }
}

// The map is a keymaps line and one line a key, its actions in the order of
// the planes listed, or one for all of them.
TEST_F(KeymapConsole, OneKeymapsLineAndOneLineAKey)
{
    std::string map = Export(ShippedLayout());
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = map.find('\n', at)) != std::string::npos; at = end + 1)
        if (end > at && map[at] != '#') lines.push_back(map.substr(at, end - at));
    ASSERT_EQ(lines.size(), 1u + 127u);
    EXPECT_EQ(lines[0], "keymaps 0-1,4-5,8,12,16-17,20-21,24,28,32-33,36-37,40,44,48-49,52-53,56,60,"
                        "64-65,68-69,72,76,80-81,84-85,88,92,96-97,100-101,104,108,112-113,116-117,120,124");
    std::vector<int> seen(128, 0);
    for (size_t i = 1; i < lines.size(); ++i) {
        int keycode = 0, used = 0;
        ASSERT_EQ(sscanf(lines[i].c_str(), "keycode %d =%n", &keycode, &used), 1) << lines[i];
        ASSERT_TRUE(keycode >= 1 && keycode <= 127) << lines[i];
        ++seen[keycode];
        size_t actions = 0;
        for (size_t at = static_cast<size_t>(used); at < lines[i].size(); ++at)
            actions += lines[i][at] == ' ' && at + 1 < lines[i].size() && lines[i][at + 1] != ' ';
        // One action stands for all planes where they are the same.
        bool modeKey = keycode == 58 || keycode == 97 || keycode == 100;
        if (modeKey) EXPECT_EQ(actions, 1u) << lines[i];
        else EXPECT_TRUE(actions == 1 || actions == 48) << lines[i];
    }
    for (int keycode = 1; keycode <= 127; ++keycode) EXPECT_EQ(seen[keycode], 1) << "keycode " << keycode;
    EXPECT_NE(map.find("\n# One column a plane: plain, shift, control, shift control, alt, control alt;\n"
                       "# the same under shiftl, under shiftr, under both, and all that again under ctrll.\n"
                       "keymaps 0-1,"),
              std::string::npos);
    EXPECT_NE(map.find("\n# Caps Lock\nkeycode 58 = CtrlL_Lock\n# Right Ctrl\nkeycode 97 = ShiftL_Lock\n"
                       "# Right Alt\nkeycode 100 = ShiftR_Lock\n"),
              std::string::npos);
    // The kernel's own map is 33 kB; one line a plane of every key made 240 kB.
    EXPECT_LT(map.size(), 40000u);
}

TEST_F(KeymapConsole, KeyLineAndControlCodes)
{
    std::string odd = ShippedLayout();
    odd[9 + 10 * 13 + 6] = '\x01';  // q: a control code in frame drawing
    odd[9 + 10 * 14 + 6] = '\x01';  // w: two
    odd[9 + 10 * 14 + 7] = '\x7F';
    std::string map = Export(odd);
    EXPECT_NE(map.find("\n# key 'w'; VoidSymbol for 01h, 7Fh: control codes, no characters\nkeycode 17 = "),
              std::string::npos);
    // Without Ctrl and Alt the layout's; with them the kernel's, in each mode.
    const std::string kernel = " Control_q Control_q Meta_q Meta_Control_q";
    EXPECT_NE(map.find("\n# key 'q'; VoidSymbol for 01h: a control code, no character\n"
                       "keycode 16 ="
                       " U+0071 U+0051" + kernel +       // normal
                       " U+0439 U+0419" + kernel +       // Russian
                       " VoidSymbol U+2554" + kernel +   // frame
                       " VoidSymbol U+2554" + kernel +   // frame, from Russian
                       " U+0051 U+0071" + kernel +       // Caps Lock: normal
                       " U+0419 U+0439" + kernel +       // Russian
                       " VoidSymbol U+2554" + kernel +   // frame
                       " VoidSymbol U+2554" + kernel +   // frame, from Russian
                       "\n"),
              std::string::npos)
        << map;
    CommandResult binary = RunCommand(folder, {"loadkeys", "-u", "--bkeymap", "zuv.map"});
    ASSERT_EQ(binary.exitCode, 0) << binary.errors;
    Planes planes = DecodeBinaryKeymap(binary.output);
    const int kQ = 16;
    const uint16_t kVoidSymbol = 0x0200;
    for (int plane : {32, 48, 96, 112}) EXPECT_EQ(planes[plane][kQ], kVoidSymbol) << plane;
    for (int plane : {33, 49, 97, 113}) EXPECT_EQ(planes[plane][kQ], 0xD554) << plane;
}

// A PC keyboard of 105 keys, by Linux key code.
struct PcKey {
    int keycode;
    const char* name;
};
const PcKey kPcKeys[] = {
    {1, "Esc"},         {59, "F1"},         {60, "F2"},          {61, "F3"},          {62, "F4"},
    {63, "F5"},         {64, "F6"},         {65, "F7"},          {66, "F8"},          {67, "F9"},
    {68, "F10"},        {87, "F11"},        {88, "F12"},         {99, "PrintScreen"}, {70, "Scroll Lock"},
    {119, "Pause"},     {41, "`"},          {2, "1"},            {3, "2"},            {4, "3"},
    {5, "4"},           {6, "5"},           {7, "6"},            {8, "7"},            {9, "8"},
    {10, "9"},          {11, "0"},          {12, "-"},           {13, "="},           {14, "Backspace"},
    {15, "Tab"},        {16, "q"},          {17, "w"},           {18, "e"},           {19, "r"},
    {20, "t"},          {21, "y"},          {22, "u"},           {23, "i"},           {24, "o"},
    {25, "p"},          {26, "["},          {27, "]"},           {28, "Enter"},       {58, "Caps Lock"},
    {30, "a"},          {31, "s"},          {32, "d"},           {33, "f"},           {34, "g"},
    {35, "h"},          {36, "j"},          {37, "k"},           {38, "l"},           {39, ";"},
    {40, "'"},          {43, "\\"},         {42, "Left Shift"},  {86, "<"},           {44, "z"},
    {45, "x"},          {46, "c"},          {47, "v"},           {48, "b"},           {49, "n"},
    {50, "m"},          {51, ","},          {52, "."},           {53, "/"},           {54, "Right Shift"},
    {29, "Left Ctrl"},  {125, "Left Win"},  {56, "Left Alt"},    {57, "Space"},       {100, "Right Alt"},
    {126, "Right Win"}, {127, "Menu"},      {97, "Right Ctrl"},  {110, "Insert"},     {102, "Home"},
    {104, "Page Up"},   {111, "Delete"},    {107, "End"},        {109, "Page Down"},  {103, "Up"},
    {105, "Left"},      {108, "Down"},      {106, "Right"},      {69, "Num Lock"},    {98, "keypad /"},
    {55, "keypad *"},   {74, "keypad -"},   {71, "keypad 7"},    {72, "keypad 8"},    {73, "keypad 9"},
    {78, "keypad +"},   {75, "keypad 4"},   {76, "keypad 5"},    {77, "keypad 6"},    {79, "keypad 1"},
    {80, "keypad 2"},   {81, "keypad 3"},   {96, "keypad Enter"}, {82, "keypad 0"},   {83, "keypad ."},
};

// The characters of the 47 keys without Ctrl and Alt, and the modes on
// the mode keys; everything else as the kernel has it.
bool LayoutsOwn(int keycode, int plane)
{
    const int kControlOrAlt = 4 | 8;
    if (keycode == 58 || keycode == 97 || keycode == 100) return true;
    bool characterKey = (keycode >= 2 && keycode <= 13) || (keycode >= 16 && keycode <= 27) ||
                        (keycode >= 30 && keycode <= 41) || (keycode >= 43 && keycode <= 53);
    return characterKey && (plane & kControlOrAlt) == 0;
}

// Every key of the keyboard in every plane of the map, Shift, Ctrl and Alt
// under each mode and Caps Lock, against the kernel's own keymap compiled
// by loadkeys: the modes and Caps Lock change nothing but the layout's keys.
TEST_F(KeymapConsole, EveryOtherKeyActsAsInTheKernelsKeymap)
{
    ASSERT_EQ(sizeof kPcKeys / sizeof kPcKeys[0], 105u);
    Export(ShippedLayout());
    CommandResult ours = RunCommand(folder, {"loadkeys", "-u", "--bkeymap", "zuv.map"});
    ASSERT_EQ(ours.exitCode, 0) << ours.errors;
    CommandResult kernel = RunCommand(
        folder, {"loadkeys", "-u", "--bkeymap", std::string(ZUV_SOURCE_DIR) + "/keymap/console_default.map"});
    ASSERT_EQ(kernel.exitCode, 0) << kernel.errors;
    Planes map = DecodeBinaryKeymap(ours.output);
    Planes defaults = DecodeBinaryKeymap(kernel.output);
    const int kLocks = 16 | 32 | 64;
    int compared = 0;
    for (const auto& plane : map) {
        int base = plane.first & ~kLocks;
        ASSERT_TRUE(defaults.count(base)) << "plane " << plane.first << " over no plane of the kernel's";
        for (const PcKey& key : kPcKeys) {
            if (LayoutsOwn(key.keycode, plane.first)) continue;
            EXPECT_EQ(plane.second[key.keycode], defaults[base][key.keycode])
                << key.name << " (" << key.keycode << ") in plane " << plane.first;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 48 * 105 - 48 * 3 - 16 * 47);  // less the mode keys and the characters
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
    EXPECT_NE(map.find("\nkeycode 16 = U+0071 U+0051 Control_q Control_q Meta_q Meta_Control_q U+0439 "),
              std::string::npos);
    // w, without a record, types as the kernel has it, in every mode.
    std::string kernel = " +w +W Control_w Control_w Meta_w Meta_Control_w";
    std::string everyMode;
    for (int locks = 0; locks < 8; ++locks) everyMode += kernel;
    EXPECT_NE(map.find("\nkeycode 17 =" + everyMode + "\n"), std::string::npos) << map;
    EXPECT_EQ(map.find("U+0446"), std::string::npos);  // ц, of the second record
    WriteFileBytes(folder + "/ZUV.KBD", layout);
    std::string symbols = RunKeymap(folder, {"xkb"}).output;
    EXPECT_NE(symbols.find("// Note: record 15: a second record for key 'q'; left out, the first one counts.\n"),
              std::string::npos);
    EXPECT_EQ(symbols.find("<AD02>"), std::string::npos);
}

}  // namespace
