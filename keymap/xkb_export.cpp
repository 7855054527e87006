#include "keymap/xkb_export.h"

#include "keymap/characters.h"
#include "keymap/layout_keys.h"
#include "layout/layout_file.h"

namespace zuv {

namespace {

enum Group : int { kGroupNormal = 1, kGroupRussian = 2, kGroupFrame = 3, kGroupFrameFromRussian = 4 };
const int kGroupCount = 4;

const char* const kGroupNames[kGroupCount] = {
    "ZUV normal", "ZUV Russian letters", "ZUV frame drawing", "ZUV frame drawing (from Russian)",
};

// Where each mode key leads from each group: Right Ctrl swaps normal and
// Russian (under frame drawing too), Right Alt turns frame drawing on and off.
const int kRightCtrlTarget[kGroupCount] = {kGroupRussian, kGroupNormal, kGroupFrameFromRussian, kGroupFrame};
const int kRightAltTarget[kGroupCount] = {kGroupFrame, kGroupFrameFromRussian, kGroupNormal, kGroupRussian};

const char kCapsType[] = "ALPHABETIC";
const char kTwoLevelType[] = "TWO_LEVEL";
// TWO_LEVEL leaves Caps Lock unused, and XKB then turns a lower-case letter
// into a capital; this type uses up Caps Lock on a level of its own.
const char kCapsIgnoredType[] = "FOUR_LEVEL_PLUS_LOCK";

struct GroupKeys {
    uint8_t lower;
    uint8_t upper;
    bool capsApplies;
};

std::string Keysym(uint8_t code)
{
    std::string name = XkbKeysym(code);
    return name.empty() ? "NoSymbol" : name;
}

std::string Described(uint8_t code)
{
    char32_t c = TypedCharacter(code);
    if (c == kNoCharacter) return HexByte(code) + "h (a control code: no symbol)";
    return Utf8(c);
}

const char* TypeOf(const GroupKeys& keys)
{
    if (keys.capsApplies) return kCapsType;
    if (CapsChangesCharacter(keys.lower) || CapsChangesCharacter(keys.upper)) return kCapsIgnoredType;
    return kTwoLevelType;
}

std::string Levels(const GroupKeys& keys)
{
    std::string lower = Keysym(keys.lower);
    std::string upper = Keysym(keys.upper);
    if (TypeOf(keys) == kCapsIgnoredType)
        return "[ " + lower + ", " + upper + ", " + lower + ", " + upper + ", " + lower + " ]";
    return "[ " + lower + ", " + upper + " ]";
}

std::string KeyEntry(const KeyName& key, const uint8_t* record)
{
    uint8_t flags = record[kCapsFlags];
    GroupKeys frame = {record[kFrameLower], record[kFrameUpper], false};
    GroupKeys groups[kGroupCount] = {
        {record[kNormalLower], record[kNormalUpper], (flags & kCapsNormal) != 0},
        {record[kRussianLower], record[kRussianUpper], (flags & kCapsRussian) != 0},
        frame,
        frame,
    };
    const char* const kModeWords[3] = {"normal", "Russian", "frame"};
    std::string out = "    // " + CapText(key.cap) + ":";
    for (int g = 0; g < 3; ++g) {
        out += std::string(g ? ";" : "") + " " + kModeWords[g] + " " + Described(groups[g].lower) + " " +
               Described(groups[g].upper);
        if (g < 2) out += groups[g].capsApplies ? ", Caps Lock applies" : ", Caps Lock does not apply";
    }
    out += "\n    key <" + std::string(key.xkbName) + "> {\n";
    for (int g = 0; g < kGroupCount; ++g) {
        std::string group = "Group" + std::to_string(g + 1);
        out += "        type[" + group + "] = \"" + TypeOf(groups[g]) + "\", symbols[" + group + "] = " +
               Levels(groups[g]) + (g + 1 < kGroupCount ? ",\n" : "\n");
    }
    return out + "    };\n";
}

// Both levels alike, so that Shift does not matter and nothing of the key's
// usual two levels (Alt_R, Meta_R) is left in place.
std::string ModeKey(const char* comment, const char* name, const int* targets)
{
    std::string out = std::string("    // ") + comment + "\n    key <" + name + "> {\n";
    for (int g = 0; g < kGroupCount; ++g) {
        std::string group = "Group" + std::to_string(g + 1);
        std::string action = "LockGroup(group = " + std::to_string(targets[g]) + ")";
        out += "        type[" + group + "] = \"" + kTwoLevelType + "\", symbols[" + group +
               "] = [ ISO_Group_Lock, ISO_Group_Lock ],\n        actions[" + group + "] = [ " + action + ", " +
               action + " ]" + (g + 1 < kGroupCount ? ",\n" : "\n");
    }
    return out + "    };\n";
}

}  // namespace

std::string XkbSymbols(const uint8_t* image, const std::string& sourceName)
{
    KeyRecords records = FindKeyRecords(image);
    std::string out;
    out += "// The ZUV keyboard layout " + sourceName + ", written by zuvkeymap.\n";
    out += "// Group 1: normal mode, group 2: Russian letters, group 3: frame drawing;\n";
    out += "// group 4 is frame drawing too, entered from the Russian letters.\n";
    out += "// Right Ctrl switches between normal and Russian letters, Right Alt turns\n";
    out += "// frame drawing on and off; both act when pressed and do nothing else.\n";
    for (const std::string& note : records.notes) out += "// Note: " + note + ".\n";
    out += "default partial alphanumeric_keys modifier_keys\n";
    out += "xkb_symbols \"basic\" {\n";
    for (int g = 0; g < kGroupCount; ++g)
        out += "    name[Group" + std::to_string(g + 1) + "] = \"" + kGroupNames[g] + "\";\n";
    out += "\n";
    for (uint8_t k = 0; k < kKeyCount; ++k)
        if (records.offset[k] != kNoOffset) out += KeyEntry(kKeys[k], image + records.offset[k]);
    out += "\n";
    out += ModeKey("Right Ctrl: normal mode and Russian letters, in turn.", "RCTL", kRightCtrlTarget);
    out += ModeKey("Right Alt: frame drawing on, and off back to the mode it came from.", "RALT",
                   kRightAltTarget);
    out += "};\n";
    return out;
}

}  // namespace zuv
