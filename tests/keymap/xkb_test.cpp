// zuvkeymap xkb: the symbols file compiled by xkbcomp against the system's
// XKB data, and typed through with libxkbcommon as a Wayland compositor would.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <xkbcommon/xkbcommon.h>

#include <map>
#include <string>
#include <vector>

#include "tests/keymap/keymap_run.h"

namespace {

const size_t kRecordBytes = 10;

size_t RecordOf(const std::string& image, char cap)
{
    for (size_t at = 9; at < image.size(); at += kRecordBytes)
        if (image[at] == cap) return at;
    abort();
}

void SetRecord(std::string& image, char cap, const std::vector<int>& bytes)
{
    size_t at = RecordOf(image, cap);
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] >= 0) image[at + 1 + i] = static_cast<char>(bytes[i]);
}

const int kKeep = -1;

// Switches and characters the default layout does not have.
std::string OddLayout()
{
    std::string image = ShippedLayout();
    // Bytes +1 to +9: reserved, normal, Russian, frame lower/upper, switches, reserved.
    SetRecord(image, '1', {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, 0x01});  // Caps on a digit
    SetRecord(image, 'q', {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, 0x01});  // й without Caps
    SetRecord(image, 'w', {kKeep, kKeep, kKeep, kKeep, kKeep, 0x01, 0x7F});          // control codes
    SetRecord(image, 'e', {kKeep, 0xFF, 0xF8, 0xF3, 0xF2, 'a', 'A', 0xFC});          // other bits too
    SetRecord(image, 'r', {kKeep, 0xF7, 0xF6, 0xF5, 0xF4, 0xB0, 0xFE, 0x03});
    image[RecordOf(image, 'z')] = '\x01';  // a record of no key: <AB01> gets nothing
    return image;
}

class KeymapXkb : public ::testing::Test {
protected:
    void SetUp() override { folder = MakeTempFolder(); }

    // The symbols file for the layout, installed as symbols/zuv under
    // folder/xkb.
    void InstallSymbols(const std::string& layout)
    {
        WriteFileBytes(folder + "/ZUV.KBD", layout);
        CommandResult symbols = RunKeymap(folder, {"xkb"});
        EXPECT_EQ(symbols.exitCode, 0) << symbols.errors;
        mkdir((folder + "/xkb").c_str(), 0755);
        mkdir((folder + "/xkb/symbols").c_str(), 0755);
        WriteFileBytes(folder + "/xkb/symbols/zuv", symbols.output);
    }

    // xkbcomp on the keymap of these symbols (between pc and inet, as the
    // rules put the layouts); the exit code, -1 for a crash.
    CommandResult Xkbcomp(const std::string& symbols)
    {
        WriteFileBytes(folder + "/keymap.xkb", KeymapSource(symbols));
        // (Never -xkb /dev/null: xkbcomp puts a new file in the place of its output.)
        return RunCommand(folder, {"xkbcomp", "-I" + folder + "/xkb", "keymap.xkb", "-xkb", "out.xkb"});
    }

    // xkbcomp's dump of the keymap that uses the layout's symbols (section
    // zuv by default, its whole keyboard) alone.
    std::string CompiledKeymap(const std::string& layout, const std::string& newWarnings = "",
                               const std::string& section = "zuv")
    {
        InstallSymbols(layout);
        CommandResult compiled = Xkbcomp(section);
        EXPECT_EQ(compiled.exitCode, 0) << compiled.errors;
        std::string dump = ReadFileBytes(folder + "/out.xkb");
        // Warnings beyond those of the system's own data (seen with us) are
        // about this file.
        CommandResult plain = Xkbcomp("us");
        EXPECT_EQ(NewLines(plain.errors, compiled.errors), newWarnings);
        return dump;
    }

    static std::string KeymapSource(const std::string& symbols)
    {
        return "xkb_keymap {\n"
               "    xkb_keycodes { include \"evdev+aliases(qwerty)\" };\n"
               "    xkb_types { include \"complete\" };\n"
               "    xkb_compat { include \"complete\" };\n"
               "    xkb_symbols { include \"pc+" + symbols + "+inet(evdev)\" };\n"
               "};\n";
    }

    // The lines of b that a does not have (each line once).
    static std::string NewLines(const std::string& a, const std::string& b)
    {
        std::map<std::string, int> seen;
        for (size_t s = 0; s < a.size();) {
            size_t e = a.find('\n', s);
            seen[a.substr(s, e - s)] = 1;
            s = e + 1;
        }
        std::string out;
        for (size_t s = 0; s < b.size();) {
            size_t e = b.find('\n', s);
            std::string line = b.substr(s, e - s);
            if (!seen.count(line)) out += line + "\n";
            seen[line] = 1;
            s = e + 1;
        }
        return out;
    }

    std::string folder;
};

// A key of the dump in one line: its types, then each group's keysyms.
std::string DumpedKey(const std::string& dump, const std::string& name)
{
    size_t symbols = dump.find("xkb_symbols");
    size_t at = dump.find("key <" + name + "> {", symbols);
    if (at == std::string::npos) return "(none)";
    std::string body = dump.substr(at, dump.find("};", at) - at);
    std::string types;
    std::string groups;
    for (size_t s = 0; s < body.size();) {
        size_t e = body.find('\n', s);
        if (e == std::string::npos) e = body.size();
        std::string line = body.substr(s, e - s);
        s = e + 1;
        size_t quote = line.find('"');
        if (line.find("type") != std::string::npos && quote != std::string::npos)
            types += (types.empty() ? "" : " ") + line.substr(quote + 1, line.rfind('"') - quote - 1);
        size_t open = line.find('[', line.find('='));
        if (line.find("symbols") != std::string::npos && open != std::string::npos) {
            std::string syms = line.substr(open + 1, line.find(']', open) - open - 1);
            std::string tidy;
            for (char ch : syms)
                if (ch != ' ') tidy += ch == ',' ? ' ' : ch;
            groups += " | " + tidy;
        }
    }
    return types + groups;
}

struct KeyExpectation {
    const char* key;
    const char* dumped;
};

void ExpectKeys(const std::string& dump, const std::vector<KeyExpectation>& keys)
{
    for (const KeyExpectation& k : keys) EXPECT_EQ(DumpedKey(dump, k.key), k.dumped) << k.key;
}

TEST_F(KeymapXkb, DefaultLayoutCompilesToItsKeysymsAndTypes)
{
    std::string dump = CompiledKeymap(ShippedLayout());
    ExpectKeys(dump, {
        {"TLDE", "TWO_LEVEL ALPHABETIC TWO_LEVEL TWO_LEVEL | grave asciitilde | Cyrillic_io Cyrillic_IO"
                 " | grave asciitilde | grave asciitilde"},
        // Four groups alike are one group to XKB.
        {"AE01", "TWO_LEVEL | 1 exclam"},
        {"AE03", "TWO_LEVEL | 3 numbersign | 3 U2116 | 3 numbersign | 3 numbersign"},
        {"AD01", "ALPHABETIC ALPHABETIC TWO_LEVEL TWO_LEVEL | q Q | Cyrillic_shorti Cyrillic_SHORTI"
                 " | U250C U2554 | U250C U2554"},
        {"AD11", "TWO_LEVEL ALPHABETIC TWO_LEVEL TWO_LEVEL | bracketleft braceleft | Cyrillic_ha Cyrillic_HA"
                 " | bracketleft braceleft | bracketleft braceleft"},
        {"AC09", "ALPHABETIC ALPHABETIC TWO_LEVEL TWO_LEVEL | l L | Cyrillic_de Cyrillic_DE"
                 " | U25A0 U2219 | U25A0 U2219"},
        {"AB07", "ALPHABETIC ALPHABETIC TWO_LEVEL TWO_LEVEL | m M | Cyrillic_softsign Cyrillic_SOFTSIGN"
                 " | periodcentered degree | periodcentered degree"},
        {"AB10", "TWO_LEVEL | slash question | period comma | slash question | slash question"},
        {"BKSL", "TWO_LEVEL | backslash bar | backslash slash | backslash bar | backslash bar"},
        {"RCTL", "TWO_LEVEL | ISO_Group_Lock ISO_Group_Lock | ISO_Group_Lock ISO_Group_Lock"
                 " | ISO_Group_Lock ISO_Group_Lock | ISO_Group_Lock ISO_Group_Lock"},
        {"RALT", "TWO_LEVEL | ISO_Group_Lock ISO_Group_Lock | ISO_Group_Lock ISO_Group_Lock"
                 " | ISO_Group_Lock ISO_Group_Lock | ISO_Group_Lock ISO_Group_Lock"},
    });
    // Group 3 is frame drawing from the normal mode, group 4 from the Russian.
    struct ModeKey {
        const char* key;
        int targets[4];
    } modeKeys[] = {{"RCTL", {2, 1, 4, 3}}, {"RALT", {3, 4, 1, 2}}};
    for (const ModeKey& mode : modeKeys) {
        size_t at = dump.find(std::string("key <") + mode.key + ">");
        std::string entry = dump.substr(at, dump.find("};", at) - at);
        for (int g = 0; g < 4; ++g) {
            std::string lock = "LockGroup(group=" + std::to_string(mode.targets[g]) + ")";
            std::string line = "actions[Group" + std::to_string(g + 1) + "]= [ " + lock + ", " + lock + " ]";
            EXPECT_NE(entry.find(line), std::string::npos) << line << "\n" << entry;
        }
    }
}

TEST_F(KeymapXkb, OddSwitchesAndCharacters)
{
    std::string dump = CompiledKeymap(OddLayout(), "No symbols defined for <AB01> (keycode 52)\n");
    ExpectKeys(dump, {
        {"AE01", "ALPHABETIC TWO_LEVEL TWO_LEVEL TWO_LEVEL | 1 exclam | 1 exclam | 1 exclam | 1 exclam"},
        // Caps Lock off on a letter: a type that uses Caps Lock up on a level of its own.
        {"AD01", "ALPHABETIC FOUR_LEVEL_PLUS_LOCK TWO_LEVEL TWO_LEVEL | q Q"
                 " | Cyrillic_shorti Cyrillic_SHORTI Cyrillic_shorti Cyrillic_SHORTI Cyrillic_shorti"
                 " | U250C U2554 | U250C U2554"},
        // Two control codes: a group that types nothing.
        {"AD02", "ALPHABETIC ALPHABETIC TWO_LEVEL TWO_LEVEL | w W | Cyrillic_tse Cyrillic_TSE"
                 " | VoidSymbol VoidSymbol | VoidSymbol VoidSymbol"},
        {"AD03", "TWO_LEVEL FOUR_LEVEL_PLUS_LOCK FOUR_LEVEL_PLUS_LOCK FOUR_LEVEL_PLUS_LOCK | nobreakspace degree"
                 " | Ukrainian_ie Ukrainian_IE Ukrainian_ie Ukrainian_IE Ukrainian_ie | a A a A a | a A a A a"},
        {"AD04", "ALPHABETIC ALPHABETIC TWO_LEVEL TWO_LEVEL | Byelorussian_shortu Byelorussian_SHORTU"
                 " | Ukrainian_yi Ukrainian_YI | U2591 U25A0 | U2591 U25A0"},
        {"AB01", "(none)"},
    });
    WriteFileBytes(folder + "/odd.kbd", OddLayout());
    std::string symbols = RunKeymap(folder, {"xkb", "odd.kbd"}).output;
    EXPECT_NE(symbols.find("// Note: record 37: key cap 01h is no key of the layout; left out.\n"
                           "// Note: no record for key 'z'; the key is left out.\n"),
              std::string::npos);
    EXPECT_NE(symbols.find("frame 01h (a control code: types nothing) 7Fh (a control code: types nothing)\n"),
              std::string::npos);
}

TEST_F(KeymapXkb, SingleGroupSectionsHoldOneModeAndNoModeKeys)
{
    std::string russian = CompiledKeymap(ShippedLayout(), "", "zuv(russian)");
    EXPECT_NE(russian.find("name[group1]=\"ZUV Russian letters\";"), std::string::npos);
    ExpectKeys(russian, {
        {"TLDE", "ALPHABETIC | Cyrillic_io Cyrillic_IO"},
        {"AD01", "ALPHABETIC | Cyrillic_shorti Cyrillic_SHORTI"},
        {"AB10", "TWO_LEVEL | period comma"},
        {"BKSL", "TWO_LEVEL | backslash slash"},
        {"RALT", "TWO_LEVEL | Alt_R Meta_R"},
    });
    std::string frames = CompiledKeymap(ShippedLayout(), "", "zuv(frames)");
    EXPECT_NE(frames.find("name[group1]=\"ZUV frame drawing\";"), std::string::npos);
    ExpectKeys(frames, {
        {"AD01", "TWO_LEVEL | U250C U2554"},
        {"AB07", "TWO_LEVEL | periodcentered degree"},
        {"RALT", "TWO_LEVEL | Alt_R Meta_R"},
    });
    std::string odd = CompiledKeymap(OddLayout(), "No symbols defined for <AB01> (keycode 52)\n", "zuv(frames)");
    ExpectKeys(odd, {
        {"AD02", "TWO_LEVEL | VoidSymbol VoidSymbol"},
        {"AD03", "FOUR_LEVEL_PLUS_LOCK | a A a A a"},
    });
}

// Each section in every place of a layout list, as the rules include it
// (setxkbmap -layout us,zuv gives pc+us+zuv:2+inet(evdev)).
TEST_F(KeymapXkb, EverySectionInEveryPlaceOfALayoutListCompiles)
{
    InstallSymbols(ShippedLayout());
    const std::vector<std::string> lists = {
        "zuv",
        "us+zuv:2",
        "zuv+us:2",
        "us+us:2+us:3+zuv:4",
        "us+zuv(russian):2",
        "zuv(russian)+us:2",
        "us+zuv(frames):2",
        "us+zuv(russian):2+zuv(frames):3",
        "us+us:2+us:3+zuv(frames):4",
        "zuv+zuv(russian):2",
    };
    for (const std::string& list : lists) {
        CommandResult compiled = Xkbcomp(list);
        EXPECT_EQ(compiled.exitCode, 0) << list << "\n" << compiled.errors;
    }
    Xkbcomp("us+zuv(russian):2+zuv(frames):3");
    std::string dump = ReadFileBytes(folder + "/out.xkb");
    ExpectKeys(dump, {{"AD01", "ALPHABETIC ALPHABETIC TWO_LEVEL | q Q | Cyrillic_shorti Cyrillic_SHORTI | U250C U2554"}});
}

// ---------------------------------------------------------------- typing

// Linux key codes; XKB's are 8 more.
enum : int { kKeyQ = 16, kKeyW, kKeyE, kKeyR, kKeyT, kKeyY };
enum : int { kKey1 = 2, kKeySlash = 53, kKeyBackslash = 43, kKeyLeftShift = 42, kKeyCapsLock = 58 };
enum : int { kKeyRightCtrl = 97, kKeyRightAlt = 100 };
const std::vector<int> kQwerty = {kKeyQ, kKeyW, kKeyE, kKeyR, kKeyT, kKeyY};

class Typist {
public:
    explicit Typist(xkb_keymap* keymap) : state(xkb_state_new(keymap)) {}
    ~Typist() { xkb_state_unref(state); }

    // Presses and releases each key; what the presses typed.
    std::string Tap(const std::vector<int>& keys)
    {
        std::string typed;
        for (int key : keys) {
            char text[16] = "";
            xkb_state_key_get_utf8(state, key + 8, text, sizeof text);
            typed += text;
            xkb_state_update_key(state, key + 8, XKB_KEY_DOWN);
            xkb_state_update_key(state, key + 8, XKB_KEY_UP);
        }
        return typed;
    }

    // Each layout (group) of the keymap in turn, from the first, as a
    // compositor's layout switch sets it.
    void LockLayout(xkb_layout_index_t layout) { xkb_state_update_mask(state, 0, 0, 0, 0, 0, layout); }

    std::string Shifted(const std::vector<int>& keys)
    {
        xkb_state_update_key(state, kKeyLeftShift + 8, XKB_KEY_DOWN);
        std::string typed = Tap(keys);
        xkb_state_update_key(state, kKeyLeftShift + 8, XKB_KEY_UP);
        return typed;
    }

private:
    xkb_state* state;
};

class KeymapTyping : public KeymapXkb {
protected:
    // The symbols file installed for one user, where libxkbcommon looks by
    // itself: $XDG_CONFIG_HOME/xkb/symbols/zuv; the keymap of these rules'
    // names (layout list, variants, options).
    xkb_keymap* UserKeymap(const std::string& layout, const char* layouts = "zuv", const char* variants = "",
                           const char* options = "")
    {
        WriteFileBytes(folder + "/ZUV.KBD", layout);
        CommandResult symbols = RunKeymap(folder, {"xkb"});
        EXPECT_EQ(symbols.exitCode, 0) << symbols.errors;
        std::string config = folder + "/config";
        for (const char* dir : {"", "/xkb", "/xkb/symbols"}) mkdir((config + dir).c_str(), 0755);
        WriteFileBytes(config + "/xkb/symbols/zuv", symbols.output);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        if (context == nullptr) context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
        EXPECT_NE(context, nullptr);
        xkb_rule_names names = {"evdev", "pc105", layouts, variants, options};
        xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        EXPECT_NE(keymap, nullptr) << layouts << " " << variants;
        return keymap;
    }
    void TearDown() override
    {
        if (context) xkb_context_unref(context);
        unsetenv("XDG_CONFIG_HOME");
        KeymapXkb::TearDown();
    }
    xkb_context* context = nullptr;
};

TEST_F(KeymapTyping, ModesShiftAndCapsLockOfTheDefaultLayout)
{
    xkb_keymap* keymap = UserKeymap(ShippedLayout());
    ASSERT_NE(keymap, nullptr);
    EXPECT_EQ(xkb_keymap_num_layouts(keymap), 4u);
    {
        Typist typist(keymap);
        EXPECT_EQ(typist.Tap(kQwerty), "qwerty");
        EXPECT_EQ(typist.Shifted({kKeyQ, kKey1, kKeySlash}), "Q!?");
        typist.Tap({kKeyCapsLock});
        EXPECT_EQ(typist.Tap({kKeyQ, kKey1, kKeySlash}), "Q1/");
        EXPECT_EQ(typist.Shifted({kKeyQ, kKey1}), "q!");
        typist.Tap({kKeyCapsLock});

        typist.Tap({kKeyRightCtrl});
        EXPECT_EQ(typist.Tap(kQwerty), "йцукен");
        EXPECT_EQ(typist.Shifted({kKeyQ, kKeySlash}), "Й,");
        typist.Tap({kKeyCapsLock});
        EXPECT_EQ(typist.Tap({kKeyQ, kKeySlash}), "Й.");
        EXPECT_EQ(typist.Shifted({kKeyQ}), "й");
        typist.Tap({kKeyCapsLock});

        // Frame drawing from the Russian letters, and back to them.
        typist.Tap({kKeyRightAlt});
        EXPECT_EQ(typist.Tap(kQwerty), "┌┬┐─╒╤");
        EXPECT_EQ(typist.Shifted(kQwerty), "╔╦╗═╓╥");
        typist.Tap({kKeyCapsLock});
        EXPECT_EQ(typist.Tap({kKeyQ}), "┌");
        typist.Tap({kKeyCapsLock});
        typist.Tap({kKeyRightAlt});
        EXPECT_EQ(typist.Tap(kQwerty), "йцукен");

        // And from the normal mode back to it; Right Ctrl under frame
        // drawing changes the mode frame drawing returns to.
        typist.Tap({kKeyRightCtrl});
        EXPECT_EQ(typist.Tap({kKeyQ}), "q");
        typist.Tap({kKeyRightAlt});
        EXPECT_EQ(typist.Tap({kKeyQ}), "┌");
        typist.Tap({kKeyRightAlt});
        EXPECT_EQ(typist.Tap({kKeyQ}), "q");
        typist.Tap({kKeyRightAlt, kKeyRightCtrl});
        EXPECT_EQ(typist.Tap({kKeyQ}), "┌");
        typist.Tap({kKeyRightAlt});
        EXPECT_EQ(typist.Tap({kKeyQ}), "й");
    }
    xkb_keymap_unref(keymap);
}

TEST_F(KeymapTyping, CapsLockAsTheOddSwitchesSay)
{
    xkb_keymap* keymap = UserKeymap(OddLayout());
    ASSERT_NE(keymap, nullptr);
    {
        Typist typist(keymap);
        typist.Tap({kKeyCapsLock});
        EXPECT_EQ(typist.Tap({kKey1, kKeyQ, kKeyE}), "!Q\u00A0");
        EXPECT_EQ(typist.Shifted({kKey1, kKeyQ}), "1q");
        typist.Tap({kKeyRightCtrl});
        EXPECT_EQ(typist.Tap({kKeyQ, kKeyW, kKeyE, kKeyR}), "йЦєЇ");
        EXPECT_EQ(typist.Shifted({kKeyQ, kKeyW}), "Йц");
        typist.Tap({kKeyRightAlt});
        EXPECT_EQ(typist.Tap({kKeyW, kKeyE, kKeyR}), "a░");
        EXPECT_EQ(typist.Shifted({kKeyE, kKeyR}), "A■");
    }
    xkb_keymap_unref(keymap);
}

// A lower-case letter on the upper level alone, with the key's Caps Lock
// switch off: Caps Lock must leave it as it is, in every mode.
TEST_F(KeymapTyping, CapsLockLeavesALowerCaseUpperLevelAloneWhereItsSwitchIsOff)
{
    std::string image = ShippedLayout();
    // 1: x in the normal mode, ж in the Russian letters, y in frame drawing,
    // with Shift; both switches off.
    SetRecord(image, '1', {kKeep, '1', 'x', '1', 0xA6, '1', 'y', 0x00});
    xkb_keymap* keymap = UserKeymap(image);
    ASSERT_NE(keymap, nullptr);
    {
        Typist typist(keymap);
        struct Step {
            int modeKey;  // pressed first, 0 for none
            const char* shifted;
        } steps[] = {{0, "x"}, {kKeyRightCtrl, "ж"}, {kKeyRightAlt, "y"}};
        for (const Step& step : steps) {
            if (step.modeKey) typist.Tap({step.modeKey});
            EXPECT_EQ(typist.Shifted({kKey1}), step.shifted);
            typist.Tap({kKeyCapsLock});
            EXPECT_EQ(typist.Tap({kKey1}), "1") << "Caps Lock on";
            EXPECT_EQ(typist.Shifted({kKey1}), step.shifted) << "Caps Lock on";
            typist.Tap({kKeyCapsLock});
        }
    }
    xkb_keymap_unref(keymap);
}

}  // namespace

namespace {

TEST_F(KeymapTyping, AControlCodeTypesNothingInAnyMode)
{
    std::string image = ShippedLayout();
    // The pc symbols give this key backslash and bar.
    SetRecord(image, '\\', {kKeep, 0x1C, 0x7F, 0x01, 0x02, 0x03, 0x04});
    xkb_keymap* keymap = UserKeymap(image);
    ASSERT_NE(keymap, nullptr);
    {
        Typist typist(keymap);
        // The mode key pressed first (0: none), and what \ and q type then.
        struct Step {
            int modeKey;
            const char* typed;
            const char* shifted;
        } steps[] = {
            {0, "q", "Q"},
            {kKeyRightCtrl, "й", "Й"},
            {kKeyRightAlt, "┌", "╔"},
            {kKeyRightAlt, "й", "Й"},
            {kKeyRightCtrl, "q", "Q"},
            {kKeyRightAlt, "┌", "╔"},
        };
        for (const Step& step : steps) {
            if (step.modeKey) typist.Tap({step.modeKey});
            EXPECT_EQ(typist.Tap({kKeyBackslash, kKeyQ}), step.typed);
            EXPECT_EQ(typist.Shifted({kKeyBackslash, kKeyQ}), step.shifted);
        }
        typist.Tap({kKeyCapsLock});
        EXPECT_EQ(typist.Tap({kKeyBackslash}), "");
    }
    xkb_keymap_unref(keymap);
}

// What q w e r t y type in each layout of a list. libxkbcommon keeps none of
// the whole zuv's keys after another layout (xkbcomp keeps its normal mode);
// another layout after it takes the place of its Russian letters.
TEST_F(KeymapTyping, LayoutListsTypeEachLayoutsCharacters)
{
    struct Case {
        const char* layouts;
        const char* variants;
        std::vector<std::string> typed;
    } cases[] = {
        {"us,zuv", ",russian", {"qwerty", "йцукен"}},
        {"zuv,us", "russian,", {"йцукен", "qwerty"}},
        {"us,zuv", ",frames", {"qwerty", "┌┬┐─╒╤"}},
        {"us,zuv,zuv", ",russian,frames", {"qwerty", "йцукен", "┌┬┐─╒╤"}},
        {"us,zuv", ",", {"qwerty"}},
        {"zuv,us", ",", {"qwerty", "qwerty", "┌┬┐─╒╤", "┌┬┐─╒╤"}},
    };
    for (const Case& c : cases) {
        xkb_keymap* keymap = UserKeymap(ShippedLayout(), c.layouts, c.variants);
        ASSERT_NE(keymap, nullptr);
        EXPECT_EQ(xkb_keymap_num_layouts(keymap), c.typed.size()) << c.layouts << " " << c.variants;
        {
            Typist typist(keymap);
            for (size_t layout = 0; layout < c.typed.size(); ++layout) {
                typist.LockLayout(static_cast<xkb_layout_index_t>(layout));
                EXPECT_EQ(typist.Tap(kQwerty), c.typed[layout]) << c.layouts << " " << c.variants << " " << layout;
            }
        }
        xkb_keymap_unref(keymap);
    }
}

TEST_F(KeymapTyping, RussianLettersBesideUsOnRightCtrl)
{
    xkb_keymap* keymap = UserKeymap(ShippedLayout(), "us,zuv", ",russian", "grp:rctrl_toggle");
    ASSERT_NE(keymap, nullptr);
    EXPECT_STREQ(xkb_keymap_layout_get_name(keymap, 1), "ZUV Russian letters");
    {
        Typist typist(keymap);
        EXPECT_EQ(typist.Tap(kQwerty), "qwerty");
        typist.Tap({kKeyRightCtrl});
        EXPECT_EQ(typist.Tap(kQwerty), "йцукен");
        EXPECT_EQ(typist.Shifted({kKeyQ, kKeySlash}), "Й,");
        typist.Tap({kKeyCapsLock});
        EXPECT_EQ(typist.Tap({kKeyQ, kKeySlash}), "Й.");
        typist.Tap({kKeyCapsLock});
        typist.Tap({kKeyRightCtrl});
        EXPECT_EQ(typist.Tap(kQwerty), "qwerty");
    }
    xkb_keymap_unref(keymap);
}

}  // namespace
