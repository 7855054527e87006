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
enum : int { kShift = 1, kControl = 4, kAlt = 8, kRussianLock = 16, kFrameLock = 32, kCapsLock = 64 };

const int kPlaneCount = 16;

// Every combination of the four modifiers this keymap uses.
int Plane(int index)
{
    return (index & 1 ? kShift : 0) | (index & 2 ? kRussianLock : 0) | (index & 4 ? kFrameLock : 0) |
           (index & 8 ? kCapsLock : 0);
}

// The console has no fallback from a plane to the plain one: with Ctrl, Alt
// or both held under a mode, the keys act only as far as the planes of the
// mode spell them out, as the PC keyboard has them.
const int kHeldModifiers[] = {kControl, kAlt, kControl | kAlt};
const int kLockPlanes[] = {
    kRussianLock, kFrameLock, kRussianLock | kFrameLock, kCapsLock,
    kCapsLock | kRussianLock, kCapsLock | kFrameLock, kCapsLock | kRussianLock | kFrameLock,
};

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
    {59, "F1"},       {60, "F2"},       {61, "F3"},      {62, "F4"},      {63, "F5"},      {64, "F6"},
    {65, "F7"},       {66, "F8"},       {67, "F9"},      {68, "F10"},     {87, "F11"},     {88, "F12"},
    {55, "KP_Multiply"}, {69, "Num_Lock"}, {71, "KP_7"}, {72, "KP_8"},   {73, "KP_9"},    {74, "KP_Subtract"},
    {75, "KP_4"},     {76, "KP_5"},     {77, "KP_6"},    {78, "KP_Add"},  {79, "KP_1"},    {80, "KP_2"},
    {81, "KP_3"},     {82, "KP_0"},     {83, "KP_Period"}, {98, "KP_Divide"},
};

// The modifier keys themselves: every plane that holds anything must have
// them, or a key let go there would stay held.
const FixedKey kModifierKeys[] = {{29, "Control"}, {42, "Shift"}, {54, "Shift"}, {56, "Alt"}};

// The function keys F1-F10, F11 and F12: with Alt, or Ctrl and Alt, they
// switch the virtual console.
const uint8_t kFunctionKeycodes[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88};
const uint8_t kKeycodeDelete = 111;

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

// The PC's unshifted character of the key, as the console names it.
std::string CapKeysym(uint8_t cap)
{
    static const char* const kDigits[] = {"zero", "one", "two", "three", "four",
                                          "five", "six", "seven", "eight", "nine"};
    if (cap >= 'a' && cap <= 'z') return std::string(1, static_cast<char>(cap));
    if (cap >= '0' && cap <= '9') return kDigits[cap - '0'];
    switch (cap) {
    case '`': return "grave";
    case '-': return "minus";
    case '=': return "equal";
    case '[': return "bracketleft";
    case ']': return "bracketright";
    case ';': return "semicolon";
    case '\'': return "apostrophe";
    case ',': return "comma";
    case '.': return "period";
    case '/': return "slash";
    default: return "backslash";
    }
}

// What Ctrl gives with the key on a PC: the control codes of the letters and
// of 2, 6, -, [, ] and \; nothing with the others.
std::string ControlKeysym(uint8_t cap)
{
    if (cap >= 'a' && cap <= 'z') return "Control_" + std::string(1, static_cast<char>(cap));
    switch (cap) {
    case '2': return "nul";
    case '6': return "Control_asciicircum";
    case '-': return "Control_underscore";
    case '[': return "Escape";
    case ']': return "Control_bracketright";
    case '\\': return "Control_backslash";
    default: return "";
    }
}

std::string HeldAction(uint8_t cap, int held)
{
    if (held == kAlt) return "Meta_" + CapKeysym(cap);
    std::string control = ControlKeysym(cap);
    if (control.empty()) return "VoidSymbol";
    return held == kControl ? control : "Meta_" + control;
}

std::string HeldLines(const KeyRecords& records)
{
    std::string out = "\n# Ctrl, Alt, and Ctrl with Alt, under the modes.\n";
    for (int held : kHeldModifiers)
        for (int lock : kLockPlanes) {
            int plane = held | lock;
            for (const FixedKey& key : kModifierKeys) out += Line(plane, key.keycode, key.action);
            for (const FixedKey& key : kModeKeys) out += Line(plane, key.keycode, key.action);
            for (uint8_t k = 0; k < kKeyCount; ++k)
                if (records.offset[k] != kNoOffset) out += Line(plane, kKeys[k].keycode, HeldAction(kKeys[k].cap, held));
            if (held & kAlt)
                for (uint8_t n = 0; n < sizeof kFunctionKeycodes; ++n)
                    out += Line(plane, kFunctionKeycodes[n], "Console_" + std::to_string(n + 1));
            if (held == (kControl | kAlt)) out += Line(plane, kKeycodeDelete, "Boot");
        }
    return out;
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
    out += HeldLines(records);
    return out;
}

}  // namespace zuv
