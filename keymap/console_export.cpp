#include "keymap/console_export.h"

#include "keymap/characters.h"
#include "keymap/console_default.h"
#include "keymap/keys.h"
#include "keymap/layout_keys.h"
#include "layout/layout_file.h"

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

std::string PlaneWords(int plane)
{
    if (plane == 0) return "plain";
    std::string words;
    if (plane & kAlt) words += "alt ";
    if (plane & kControl) words += "control ";
    if (plane & kCapsLock) words += "ctrll ";
    if (plane & kFrameLock) words += "shiftr ";
    if (plane & kRussianLock) words += "shiftl ";
    if (plane & kShift) words += "shift ";
    words.pop_back();
    return words;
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

std::string Line(int plane, uint8_t keycode, const std::string& action)
{
    return PlaneWords(plane) + " keycode " + std::to_string(keycode) + " = " + action + "\n";
}

// The character of the record for the modifiers of the plane.
uint8_t CodeFor(const uint8_t* record, int plane)
{
    bool shift = (plane & kShift) != 0;
    if (plane & kFrameLock) return record[shift ? kFrameUpper : kFrameLower];
    bool russian = (plane & kRussianLock) != 0;
    uint8_t capsBit = russian ? kCapsRussian : kCapsNormal;
    if ((plane & kCapsLock) && (record[kCapsFlags] & capsBit)) shift = !shift;
    if (russian) return record[shift ? kRussianUpper : kRussianLower];
    return record[shift ? kNormalUpper : kNormalLower];
}

// The kernel's action for the key in the plane of the base modifiers.
const char* DefaultAction(uint8_t keycode, int defaultIndex) { return kDefaultActions[keycode][defaultIndex]; }

// Every plane the keymap uses, each lock combination over each plane of the
// kernel's, with this key's action.
template <typename ActionOf>
std::string PlaneLines(ActionOf actionOf)
{
    std::string out;
    for (uint8_t d = 0; d < kDefaultPlaneCount; ++d) {
        if (!Reachable(kDefaultPlanes[d])) continue;
        for (int i = 0; i < kLockCount; ++i) out += actionOf(kDefaultPlanes[d] | Locks(i), d);
    }
    return out;
}

// The layout's characters without Ctrl and Alt; with them, the kernel's
// Ctrl and Alt combinations, as the PC keyboard has them in every mode.
std::string KeyLines(const KeyName& key, const uint8_t* record)
{
    std::string out = "\n# key " + CapText(key.cap) + "\n";
    out += PlaneLines([&](int plane, uint8_t d) {
        if (plane & (kControl | kAlt)) return Line(plane, key.keycode, DefaultAction(key.keycode, d));
        uint8_t code = CodeFor(record, plane);
        std::string line = Line(plane, key.keycode, Action(code));
        if (TypedCharacter(code) == kNoCharacter)
            line.insert(line.size() - 1, "    # " + HexByte(code) + "h: a control code, no character");
        return line;
    });
    return out;
}

std::string ModeKeyLines(const ModeKey& key)
{
    std::string out = "\n# " + std::string(key.name) + "\n";
    out += PlaneLines([&](int plane, uint8_t) { return Line(plane, key.keycode, key.action); });
    return out;
}

std::string DefaultKeyLines(uint8_t keycode)
{
    return PlaneLines([&](int plane, uint8_t d) { return Line(plane, keycode, DefaultAction(keycode, d)); });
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
    bool done[kDefaultKeycodeCount] = {};
    for (const ModeKey& key : kModeKeys) {
        out += ModeKeyLines(key);
        done[key.keycode] = true;
    }
    for (uint8_t k = 0; k < kKeyCount; ++k)
        if (records.offset[k] != kNoOffset) {
            out += KeyLines(kKeys[k], image + records.offset[k]);
            done[kKeys[k].keycode] = true;
        }
    out += "\n# The other keys, as the kernel's keymap has them.\n";
    for (uint8_t keycode = 1; keycode < kDefaultKeycodeCount; ++keycode)
        if (!done[keycode]) out += DefaultKeyLines(keycode);
    return out;
}

}  // namespace zuv
