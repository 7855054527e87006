#include "keymap/console_export.h"

#include <stdio.h>

#include "keymap/characters.h"
#include "keymap/keys.h"
#include "keymap/layout_keys.h"
#include "layout/layout_file.h"

namespace zuv {

namespace {

// Modifier weights of the console keyboard. The kernel keeps 256 planes, so
// CapsShift (256) is out of reach; the kernel's own Caps Lock only works on
// 8-bit letters, never on Unicode characters. Caps Lock locks CtrlL instead.
enum : int { kShift = 1, kRussianLock = 16, kFrameLock = 32, kCapsLock = 64 };

const int kPlaneCount = 16;

// Every combination of the four modifiers this keymap uses.
int Plane(int index)
{
    return (index & 1 ? kShift : 0) | (index & 2 ? kRussianLock : 0) | (index & 4 ? kFrameLock : 0) |
           (index & 8 ? kCapsLock : 0);
}

std::string PlaneWords(int plane)
{
    if (plane == 0) return "plain";
    std::string words;
    if (plane & kCapsLock) words += "ctrll ";
    if (plane & kFrameLock) words += "shiftr ";
    if (plane & kRussianLock) words += "shiftl ";
    if (plane & kShift) words += "shift ";
    words.pop_back();
    return words;
}

// Keys besides the 47 that must work in the planes the modes add; the
// current keymap keeps them in the plain and Shift planes.
struct FixedKey {
    uint8_t keycode;
    const char* action;
};
const FixedKey kFixedKeys[] = {
    {1, "Escape"},    {14, "Delete"},   {15, "Tab"},     {28, "Return"},  {29, "Control"}, {42, "Shift"},
    {54, "Shift"},    {56, "Alt"},      {57, "space"},   {96, "KP_Enter"}, {102, "Find"},  {103, "Up"},
    {104, "Prior"},   {105, "Left"},    {106, "Right"},  {107, "Select"}, {108, "Down"},   {109, "Next"},
    {110, "Insert"},  {111, "Remove"},
};

// Pressing them flips their modifier in every plane, so they always get back.
const FixedKey kModeKeys[] = {
    {kKeycodeCapsLock, "CtrlL_Lock"},
    {kKeycodeRightCtrl, "ShiftL_Lock"},
    {kKeycodeRightAlt, "ShiftR_Lock"},
};

std::string Action(uint8_t code)
{
    char32_t c = TypedCharacter(code);
    if (c == kNoCharacter) return "VoidSymbol";
    char text[12];
    snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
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

std::string KeyLines(const KeyName& key, const uint8_t* record)
{
    std::string out = "\n# key " + CapText(key.cap) + "\n";
    for (int i = 0; i < kPlaneCount; ++i) {
        int plane = Plane(i);
        uint8_t code = CodeFor(record, plane);
        std::string line = Line(plane, key.keycode, Action(code));
        if (TypedCharacter(code) == kNoCharacter)
            line.insert(line.size() - 1, "    # " + HexByte(code) + "h: a control code, no character");
        out += line;
    }
    return out;
}

}  // namespace

std::string ConsoleKeymap(const uint8_t* image, const std::string& sourceName)
{
    KeyRecords records = FindKeyRecords(image);
    std::string out;
    out += "# The ZUV keyboard layout " + sourceName + " for the Linux console, written by zuvkeymap.\n";
    out += "# loadkeys puts it over the keymap in use: only the keys named here change.\n";
    out += "# Right Ctrl locks ShiftL: Russian letters; Right Alt locks ShiftR: frame\n";
    out += "# drawing, and unlocking it returns to the mode before; Caps Lock locks\n";
    out += "# CtrlL, which acts as Shift on the keys whose Caps Lock switch is on\n";
    out += "# (the Caps Lock light stays off).\n";
    for (const std::string& note : records.notes) out += "# Note: " + note + ".\n";
    out += "\n# The mode keys, in every plane.\n";
    for (const FixedKey& key : kModeKeys)
        for (int i = 0; i < kPlaneCount; ++i) out += Line(Plane(i), key.keycode, key.action);
    for (uint8_t k = 0; k < kKeyCount; ++k)
        if (records.offset[k] != kNoOffset) out += KeyLines(kKeys[k], image + records.offset[k]);
    out += "\n# Other keys, in the planes the modes add.\n";
    for (const FixedKey& key : kFixedKeys)
        for (int i = 0; i < kPlaneCount; ++i)
            if ((Plane(i) & ~kShift) != 0) out += Line(Plane(i), key.keycode, key.action);
    return out;
}

}  // namespace zuv
