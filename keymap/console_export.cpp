#include "keymap/console_export.h"

#include "keymap/characters.h"
#include "keymap/console_default.h"
#include "keymap/keys.h"
#include "keymap/layout_keys.h"
#include "layout/layout_file.h"
#include "layout/modes.h"

namespace zuv {

namespace {

// Modifier weights of the console keyboard. The kernel keeps 256 planes, so
// CapsShift (256) is out of reach; the kernel's own Caps Lock only works on
// 8-bit letters, never on Unicode characters. Caps Lock locks CtrlL instead.
enum : int { kShift = 1, kAltGr = 2, kControl = 4, kAlt = 8, kRussianLock = 16, kFrameLock = 32, kCapsLock = 64 };

// Every combination of the three locks.
const int kLockCount = 8;
int Locks(int index)
{
    return (index & 1 ? kRussianLock : 0) | (index & 2 ? kFrameLock : 0) | (index & 4 ? kCapsLock : 0);
}

// Right Alt is the frame key, so no key reaches the kernel's AltGr planes.
bool Reachable(int basePlane) { return (basePlane & kAltGr) == 0; }

// The planes the keymap uses, in the order of its columns: each lock
// combination over each plane of the kernel's that a key can reach. The
// locks weigh 16, 32 and 64, the kernel's planes less than 16, so counting
// up in this order gives the columns ascending, as a keymaps line lists them.
const int kPlaneCount = kLockCount * kDefaultPlaneCount;
struct Column {
    int plane;
    uint8_t defaultIndex;  // the kernel's plane below it, in kDefaultPlanes
};
struct Columns {
    Column column[kPlaneCount];
    int count;
};

Columns UsedColumns()
{
    Columns columns = {};
    for (int i = 0; i < kLockCount; ++i)
        for (uint8_t d = 0; d < kDefaultPlaneCount; ++d)
            if (Reachable(kDefaultPlanes[d])) columns.column[columns.count++] = {kDefaultPlanes[d] | Locks(i), d};
    return columns;
}

// A plane of the kernel's by its modifiers, as a reader of the map needs them.
std::string BaseWords(int plane)
{
    if (plane == 0) return "plain";
    std::string words = std::string(plane & kShift ? " shift" : "") + (plane & kControl ? " control" : "") +
                        (plane & kAlt ? " alt" : "");
    return words.substr(1);
}

// The columns explained, then "keymaps 0-1,4-5,8,12,...": the planes that the
// keycode lines' columns fill.
std::string KeymapsLines(const Columns& columns)
{
    std::string out = "\n# One column a plane:";
    for (int c = 0; c < columns.count && columns.column[c].plane < kRussianLock; ++c)
        out += std::string(c ? ", " : " ") + BaseWords(columns.column[c].plane);
    out += ";\n# the same under shiftl, under shiftr, under both, and all that again under ctrll.\n";
    out += "keymaps ";
    for (int c = 0; c < columns.count;) {
        int last = c;
        while (last + 1 < columns.count && columns.column[last + 1].plane == columns.column[last].plane + 1) ++last;
        if (c > 0) out += ",";
        out += std::to_string(columns.column[c].plane);
        if (last > c) out += "-" + std::to_string(columns.column[last].plane);
        c = last + 1;
    }
    return out + "\n";
}

// Pressing them flips their modifier in every plane, so they always get back.
struct ModeKey {
    uint8_t keycode;
    const char* action;
    const char* name;
};
const ModeKey kModeKeys[] = {
    {kKeycodeCapsLock, "CtrlL_Lock", "Caps Lock"},
    {kKeycodeRightCtrl, "ShiftL_Lock", "Right Ctrl"},
    {kKeycodeRightAlt, "ShiftR_Lock", "Right Alt"},
};

std::string Action(uint8_t code)
{
    char32_t c = TypedCharacter(code);
    return c == kNoCharacter ? "VoidSymbol" : CodePoint(c);
}

// loadkeys repeats a line's only action over all columns, but for a letter,
// which it spreads over the cases instead: only named actions other than
// letters are written once.
bool Repeatable(const std::string& action)
{
    return action.size() > 1 && action[0] != '+' && action.compare(0, 2, "U+") != 0;
}

// One action for every column, or one for all when they are the same.
std::string KeycodeLine(uint8_t keycode, const std::string* actions, int count)
{
    std::string out = "keycode " + std::to_string(keycode) + " =";
    bool same = Repeatable(actions[0]);
    for (int c = 1; c < count; ++c) same = same && actions[c] == actions[0];
    for (int c = 0; c < (same ? 1 : count); ++c) out += " " + actions[c];
    return out + "\n";
}

// The mode of the plane's locks: frame drawing comes over the Russian letters.
Mode ModeOf(int plane)
{
    if (plane & kFrameLock) return kModeFrame;
    return plane & kRussianLock ? kModeRussian : kModeNormal;
}

// The character of the record for the modifiers of the plane.
uint8_t CodeFor(const uint8_t* record, int plane)
{
    const ModeFields& mode = kModes[ModeOf(plane)];
    bool shift = (plane & kShift) != 0;
    if ((plane & kCapsLock) && (record[kCapsFlags] & mode.capsBit)) shift = !shift;
    return record[shift ? mode.upper : mode.lower];
}

// The kernel's action for the key in the plane of the base modifiers.
const char* DefaultAction(uint8_t keycode, uint8_t defaultIndex) { return kDefaultActions[keycode][defaultIndex]; }

// The layout's characters without Ctrl and Alt; with them, the kernel's
// Ctrl and Alt combinations, as the PC keyboard has them in every mode.
std::string KeyLines(const Columns& columns, const KeyName& key, const uint8_t* record)
{
    std::string actions[kPlaneCount];
    std::string notes;
    for (int c = 0; c < columns.count; ++c) {
        const Column& column = columns.column[c];
        if (column.plane & (kControl | kAlt)) {
            actions[c] = DefaultAction(key.keycode, column.defaultIndex);
            continue;
        }
        uint8_t code = CodeFor(record, column.plane);
        actions[c] = Action(code);
        std::string note = ", " + HexByte(code) + "h";
        if (TypedCharacter(code) == kNoCharacter && notes.find(note) == std::string::npos) notes += note;
    }
    std::string out = "# key " + CapText(key.cap);
    if (!notes.empty())
        out += "; VoidSymbol for " + notes.substr(2) +
               (notes.find(',', 1) == std::string::npos ? ": a control code, no character" : ": control codes, no characters");
    return out + "\n" + KeycodeLine(key.keycode, actions, columns.count);
}

std::string DefaultKeyLine(const Columns& columns, uint8_t keycode)
{
    std::string actions[kPlaneCount];
    for (int c = 0; c < columns.count; ++c) actions[c] = DefaultAction(keycode, columns.column[c].defaultIndex);
    return KeycodeLine(keycode, actions, columns.count);
}

}  // namespace

std::string ConsoleKeymap(const uint8_t* image, const std::string& sourceName)
{
    KeyRecords records = FindKeyRecords(image);
    std::string out;
    out += "# The ZUV keyboard layout " + sourceName + " for the Linux console, written by zuvkeymap.\n";
    out += "# Right Ctrl locks ShiftL: Russian letters; Right Alt locks ShiftR: frame\n";
    out += "# drawing, and unlocking it returns to the mode before; Caps Lock locks\n";
    out += "# CtrlL, which acts as Shift on the keys whose Caps Lock switch is on\n";
    out += "# (the Caps Lock light stays off). Every other key, and Ctrl and Alt with\n";
    out += "# the layout's keys, do what the kernel's own keymap has them do, in every\n";
    out += "# mode. Every key is named in every plane used, whatever was loaded before.\n";
    for (const std::string& note : records.notes) out += "# Note: " + note + ".\n";
    Columns columns = UsedColumns();
    out += KeymapsLines(columns);
    bool done[kDefaultKeycodeCount] = {};
    out += "\n";
    for (const ModeKey& key : kModeKeys) {
        std::string actions[kPlaneCount];
        for (int c = 0; c < columns.count; ++c) actions[c] = key.action;
        out += "# " + std::string(key.name) + "\n" + KeycodeLine(key.keycode, actions, columns.count);
        done[key.keycode] = true;
    }
    out += "\n";
    for (uint8_t k = 0; k < kKeyCount; ++k)
        if (records.offset[k] != kNoOffset) {
            out += KeyLines(columns, kKeys[k], image + records.offset[k]);
            done[kKeys[k].keycode] = true;
        }
    out += "\n# The other keys, as the kernel's keymap has them.\n";
    for (uint8_t keycode = 1; keycode < kDefaultKeycodeCount; ++keycode)
        if (!done[keycode]) out += DefaultKeyLine(columns, keycode);
    return out;
}

}  // namespace zuv
