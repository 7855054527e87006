#include "keymap/xkb_export.h"

#include "keymap/characters.h"
#include "keymap/layout_keys.h"
#include "layout/layout_file.h"
#include "layout/modes.h"

namespace zuv {

const char kXkbSymbolsMark[] = "// The ZUV keyboard layout";

namespace {

enum Group : int { kGroupNormal = 1, kGroupRussian = 2, kGroupFrame = 3, kGroupFrameFromRussian = 4 };
const int kGroupCount = 4;

// Where each mode key leads from each group: Right Ctrl swaps normal and
// Russian (under frame drawing too), Right Alt turns frame drawing on and off.
const int kRightCtrlTarget[kGroupCount] = {kGroupRussian, kGroupNormal, kGroupFrameFromRussian, kGroupFrame};
const int kRightAltTarget[kGroupCount] = {kGroupFrame, kGroupFrameFromRussian, kGroupNormal, kGroupRussian};
const Mode kGroupMode[kGroupCount] = {kModeNormal, kModeRussian, kModeFrame, kModeFrame};

// The single-group sections: their names (zuv(russian), zuv(frames)) and
// the mode each holds.
struct Variant {
    const char* section;
    Mode mode;
    const char* groupName;
};
const Variant kVariants[] = {
    {"russian", kModeRussian, "ZUV Russian letters"},
    {"frames", kModeFrame, "ZUV frame drawing"},
};

const char kCapsType[] = "ALPHABETIC";
const char kTwoLevelType[] = "TWO_LEVEL";
// TWO_LEVEL leaves Caps Lock unused, and XKB then turns a lower-case letter
// into a capital; this type uses up Caps Lock on a level of its own.
const char kCapsIgnoredType[] = "FOUR_LEVEL_PLUS_LOCK";

struct ModeKeys {
    uint8_t lower;
    uint8_t upper;
    bool capsApplies;
};

// What one record gives in each mode.
void RecordModes(const uint8_t* record, ModeKeys* modes)
{
    for (int m = 0; m < kModeCount; ++m)
        modes[m] = {record[kModes[m].lower], record[kModes[m].upper], (record[kCapsFlags] & kModes[m].capsBit) != 0};
}

// A control code types nothing: VoidSymbol, as NoSymbol would keep what the
// pc symbols give the key.
std::string Keysym(uint8_t code)
{
    std::string name = XkbKeysym(code);
    return name.empty() ? "VoidSymbol" : name;
}

std::string Described(uint8_t code)
{
    char32_t c = TypedCharacter(code);
    if (c == kNoCharacter) return HexByte(code) + "h (a control code: types nothing)";
    return Utf8(c);
}

const char* TypeOf(const ModeKeys& keys)
{
    if (keys.capsApplies) return kCapsType;
    if (CapsChangesCharacter(keys.lower) || CapsChangesCharacter(keys.upper)) return kCapsIgnoredType;
    return kTwoLevelType;
}

std::string Levels(const ModeKeys& keys)
{
    std::string lower = Keysym(keys.lower);
    std::string upper = Keysym(keys.upper);
    if (TypeOf(keys) == kCapsIgnoredType)
        return "[ " + lower + ", " + upper + ", " + lower + ", " + upper + ", " + lower + " ]";
    return "[ " + lower + ", " + upper + " ]";
}

std::string GroupWord(int group)
{
    return "Group" + std::to_string(group);
}

std::string KeyComment(const KeyName& key, const ModeKeys* modes)
{
    std::string out = "    // " + CapText(key.cap) + ":";
    for (int m = 0; m < kModeCount; ++m) {
        out += std::string(m ? ";" : "") + " " + kModes[m].name + " " + Described(modes[m].lower) + " " +
               Described(modes[m].upper);
        if (kModes[m].capsBit != 0) out += modes[m].capsApplies ? ", Caps Lock applies" : ", Caps Lock does not apply";
    }
    return out + "\n";
}

std::string WholeKey(const KeyName& key, const uint8_t* record)
{
    ModeKeys modes[kModeCount];
    RecordModes(record, modes);
    std::string out = KeyComment(key, modes) + "    key <" + key.xkbName + "> {\n";
    for (int g = 0; g < kGroupCount; ++g) {
        const ModeKeys& keys = modes[kGroupMode[g]];
        std::string group = GroupWord(g + 1);
        out += "        type[" + group + "] = \"" + TypeOf(keys) + "\", symbols[" + group + "] = " + Levels(keys) +
               (g + 1 < kGroupCount ? ",\n" : "\n");
    }
    return out + "    };\n";
}

// The group named, since a bare "type =" is lost when the section is put in
// another group behind a layout that gives the key a type of its own.
std::string SingleGroupKey(const KeyName& key, const uint8_t* record, Mode mode)
{
    ModeKeys modes[kModeCount];
    RecordModes(record, modes);
    return "    key <" + std::string(key.xkbName) + "> { type[Group1] = \"" + TypeOf(modes[mode]) +
           "\", symbols[Group1] = " + Levels(modes[mode]) + " };\n";
}

// Both levels alike, so that Shift does not matter and nothing of the key's
// usual two levels (Alt_R, Meta_R) is left in place.
std::string ModeKey(const char* comment, const char* name, const int* targets)
{
    std::string out = std::string("    // ") + comment + "\n    key <" + name + "> {\n";
    for (int g = 0; g < kGroupCount; ++g) {
        std::string group = GroupWord(g + 1);
        std::string action = "LockGroup(group = " + std::to_string(targets[g]) + ")";
        out += "        type[" + group + "] = \"" + kTwoLevelType + "\", symbols[" + group +
               "] = [ ISO_Group_Lock, ISO_Group_Lock ],\n        actions[" + group + "] = [ " + action + ", " +
               action + " ]" + (g + 1 < kGroupCount ? ",\n" : "\n");
    }
    return out + "    };\n";
}

std::string WholeSection(const uint8_t* image, const KeyRecords& records)
{
    std::string out;
    out += "// The whole keyboard, alone (layout zuv): group 1 normal mode, group 2\n";
    out += "// Russian letters, group 3 frame drawing; group 4 is frame drawing too,\n";
    out += "// entered from the Russian letters. Right Ctrl switches between normal and\n";
    out += "// Russian letters, Right Alt turns frame drawing on and off; both act when\n";
    out += "// pressed and do nothing else. Only group 1 is named: put after another\n";
    out += "// layout, the names of the others would go past group 4, which xkbcomp does\n";
    out += "// not survive.\n";
    out += "default partial alphanumeric_keys modifier_keys\n";
    out += "xkb_symbols \"basic\" {\n";
    out += "    name[Group1] = \"ZUV\";\n\n";
    for (uint8_t k = 0; k < kKeyCount; ++k)
        if (records.offset[k] != kNoOffset) out += WholeKey(kKeys[k], image + records.offset[k]);
    out += "\n";
    out += ModeKey("Right Ctrl: normal mode and Russian letters, in turn.", "RCTL", kRightCtrlTarget);
    out += ModeKey("Right Alt: frame drawing on, and off back to the mode it came from.", "RALT",
                   kRightAltTarget);
    return out + "};\n";
}

std::string VariantSection(const uint8_t* image, const KeyRecords& records, const Variant& variant)
{
    std::string out = "\n// " + std::string(variant.groupName) + " alone, one group (zuv(" + variant.section +
                      ")), to combine\n// with other layouts and a group switching option.\n";
    out += "partial alphanumeric_keys\n";
    out += "xkb_symbols \"" + std::string(variant.section) + "\" {\n";
    out += "    name[Group1] = \"" + std::string(variant.groupName) + "\";\n";
    for (uint8_t k = 0; k < kKeyCount; ++k)
        if (records.offset[k] != kNoOffset)
            out += SingleGroupKey(kKeys[k], image + records.offset[k], variant.mode);
    return out + "};\n";
}

}  // namespace

std::string XkbSymbols(const uint8_t* image, const std::string& sourceName)
{
    KeyRecords records = FindKeyRecords(image);
    std::string out = std::string(kXkbSymbolsMark) + " " + sourceName + ", written by zuvkeymap.\n";
    for (const std::string& note : records.notes) out += "// Note: " + note + ".\n";
    out += WholeSection(image, records);
    for (const Variant& variant : kVariants) out += VariantSection(image, records, variant);
    return out;
}

}  // namespace zuv
