// ncurses already turns the sequences its terminal description knows into
// KEY_* codes; the sequences it does not know arrive as ESC and the bytes
// after it, and are decoded here, so that they never pass as an Esc press.
#include "key_decoder.h"

#include "curses_api.h"
#include "glyphs.h"

namespace {

enum : uint16_t {
    kEnter = 0x0D,
    kEsc = 0x1B,
    kBackspace = 0x08,
    kDelete = 0x7F,
    kCtrlAt = 0x0300,  // Ctrl+2: no character, the scan code of the 2 key
    kShiftTab = 0x0F00,
    kHome = 0x4700,
    kUp = 0x4800,
    kPgUp = 0x4900,
    kLeft = 0x4B00,
    kRight = 0x4D00,
    kEnd = 0x4F00,
    kDown = 0x5000,
    kPgDn = 0x5100,
    kIns = 0x5200,
    kDel = 0x5300,
    kF1 = 0x3B00,  // F1 to F10 are 3B00h to 4400h
    kF11 = 0x8500,
    kF12 = 0x8600,
};

const uint16_t kScanStep = 0x100;
const size_t kLongestSequence = 16;

struct CursesKey {
    int code;
    uint16_t key;
};

// Shifted movement keys give the same codes as plain ones, as on the PC.
const CursesKey kCursesKeys[] = {
    {KEY_UP, kUp},        {KEY_SR, kUp},          {KEY_DOWN, kDown},      {KEY_SF, kDown},
    {KEY_LEFT, kLeft},    {KEY_SLEFT, kLeft},     {KEY_RIGHT, kRight},    {KEY_SRIGHT, kRight},
    {KEY_HOME, kHome},    {KEY_SHOME, kHome},     {KEY_A1, kHome},        {KEY_END, kEnd},
    {KEY_SEND, kEnd},     {KEY_C1, kEnd},         {KEY_PPAGE, kPgUp},     {KEY_SPREVIOUS, kPgUp},
    {KEY_A3, kPgUp},      {KEY_NPAGE, kPgDn},     {KEY_SNEXT, kPgDn},     {KEY_C3, kPgDn},
    {KEY_IC, kIns},       {KEY_SIC, kIns},        {KEY_DC, kDel},         {KEY_SDC, kDel},
    {KEY_ENTER, kEnter},  {KEY_BACKSPACE, kBackspace}, {KEY_BTAB, kShiftTab},
    {KEY_F(11), kF11},    {KEY_F(12), kF12},
};

int32_t FunctionKey(unsigned n)
{
    if (n >= 1 && n <= 10) return kF1 + (n - 1) * kScanStep;
    if (n == 11) return kF11;
    if (n == 12) return kF12;
    return kNoKey;
}

int32_t DecodeCursesKey(uint32_t code)
{
    if (code >= static_cast<uint32_t>(KEY_F(1)) && code <= static_cast<uint32_t>(KEY_F(10)))
        return FunctionKey(code - KEY_F0);
    for (const CursesKey& entry : kCursesKeys)
        if (static_cast<uint32_t>(entry.code) == code) return entry.key;
    return kNoKey;
}

int32_t DecodeCharacter(uint32_t value)
{
    if (value == 0) return kCtrlAt;
    if (value == kDelete) return kBackspace;  // what most terminals send for Backspace
    if (value < 0x20) return static_cast<int32_t>(value);  // Ctrl+letter and the like, as on the PC
    int code = CodeOfGlyph(static_cast<char32_t>(value));
    return code == kNoGlyphCode ? kNoKey : code;
}

bool IsCharacter(const TerminalInput& input, uint32_t value)
{
    return !input.isKeyCode && input.value == value;
}

// Keys of "ESC [ n ~".
int32_t TildeKey(unsigned n)
{
    switch (n) {
    case 1: case 7: return kHome;
    case 2: return kIns;
    case 3: return kDel;
    case 4: case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11: case 12: case 13: case 14: case 15: return FunctionKey(n - 10);
    case 17: case 18: case 19: case 20: case 21: return FunctionKey(n - 11);
    case 23: case 24: return FunctionKey(n - 12);
    default: return kNoKey;
    }
}

// Keys named by a final letter, after "ESC [" or "ESC O".
int32_t LetterKey(uint32_t letter)
{
    switch (letter) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': case 'Q': case 'R': case 'S': return FunctionKey(letter - 'P' + 1);
    default: return kNoKey;
    }
}

// The keypad in application mode: "ESC O" and a letter.
int32_t KeypadKey(uint32_t letter)
{
    if (letter >= 'p' && letter <= 'y') return static_cast<int32_t>('0' + (letter - 'p'));
    switch (letter) {
    case 'M': return kEnter;
    case 'j': return '*';
    case 'k': return '+';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    default: return LetterKey(letter);
    }
}

bool IsMovementKey(int32_t key)
{
    return key == kUp || key == kDown || key == kLeft || key == kRight || key == kHome || key == kEnd ||
           key == kPgUp || key == kPgDn || key == kIns || key == kDel;
}

// "ESC [", parameters and a final byte: inputs[0] is the first byte after
// the '['.
int32_t DecodeControlSequence(const TerminalInput* inputs, size_t count, size_t* used)
{
    // The Linux console's F1-F5: "ESC [ [ A" to "ESC [ [ E".
    if (count >= 2 && IsCharacter(inputs[0], '[') && !inputs[1].isKeyCode) {
        *used = 2;
        uint32_t letter = inputs[1].value;
        return letter >= 'A' && letter <= 'E' ? FunctionKey(letter - 'A' + 1) : kNoKey;
    }
    unsigned parameters[2] = {0, 0};
    unsigned parameterCount = 0;
    bool digits = false;
    for (size_t i = 0; i < count && i < kLongestSequence; ++i) {
        if (inputs[i].isKeyCode) {
            *used = i;
            return kNoKey;
        }
        uint32_t byte = inputs[i].value;
        if (byte >= '0' && byte <= '9') {
            if (parameterCount < 2) parameters[parameterCount] = parameters[parameterCount] * 10 + (byte - '0');
            digits = true;
            continue;
        }
        if (byte == ';') {
            ++parameterCount;
            digits = false;
            continue;
        }
        if (byte >= 0x20 && byte <= 0x3F) continue;  // other parameter and intermediate bytes
        if (byte < 0x20) {
            *used = i;  // not a sequence after all; the control byte is a key of its own
            return kNoKey;
        }
        *used = i + 1;
        if (byte > 0x7E) return kNoKey;
        if (digits || parameterCount > 0) ++parameterCount;
        int32_t key = byte == '~' ? TildeKey(parameters[0]) : byte == 'Z' ? kShiftTab : LetterKey(byte);
        // A modifier of 2 is Shift alone, which leaves the movement keys as
        // they are on the PC; other combinations have codes of their own there
        // that these programs never use.
        unsigned modifier = parameterCount >= 2 ? parameters[1] : 1;
        if (modifier == 1) return key;
        if (modifier == 2 && IsMovementKey(key)) return key;
        return kNoKey;
    }
    *used = count < kLongestSequence ? count : kLongestSequence;  // cut off: dropped whole
    return kNoKey;
}

int32_t DecodeEscape(const TerminalInput* inputs, size_t count, size_t* used)
{
    *used = 1;
    if (count == 1) return kEsc;
    const TerminalInput& next = inputs[1];
    // Esc pressed twice: the second one starts the next key.
    if (IsCharacter(next, kEsc)) return kEsc;
    *used = 2;
    if (next.isKeyCode) return kNoKey;  // Alt with a key
    if (next.value == '[') {
        int32_t key = DecodeControlSequence(inputs + 2, count - 2, used);
        *used += 2;
        return key;
    }
    if (next.value == 'O' && count >= 3 && !inputs[2].isKeyCode) {
        *used = 3;
        return KeypadKey(inputs[2].value);
    }
    return kNoKey;  // Alt with a character
}

}  // namespace

int32_t DecodeKey(const TerminalInput* inputs, size_t count, size_t* used)
{
    *used = 0;
    if (count == 0) return kNoKey;
    const TerminalInput& first = inputs[0];
    if (IsCharacter(first, kEsc)) return DecodeEscape(inputs, count, used);
    *used = 1;
    return first.isKeyCode ? DecodeCursesKey(first.value) : DecodeCharacter(first.value);
}
