// ncurses already turns the sequences its terminal description knows into
// KEY_* codes; the sequences it does not know arrive as ESC and the bytes
// after it, and are decoded here, so that they never pass as an Esc press.
#include "key_decoder.h"

#include "../platform.h"
#include "codepage/cp866.h"
#include "curses_api.h"

namespace {

// What most terminals send for Backspace.
const uint32_t kDeleteCharacter = 0x7F;

const uint16_t kScanStep = 0x100;
const size_t kLongestSequence = 16;

struct CursesKey {
    int code;
    uint16_t key;
};

// Shifted movement keys give the same codes as plain ones, as on the PC.
const CursesKey kCursesKeys[] = {
    {KEY_UP, kKeyUp},        {KEY_SR, kKeyUp},          {KEY_DOWN, kKeyDown},      {KEY_SF, kKeyDown},
    {KEY_LEFT, kKeyLeft},    {KEY_SLEFT, kKeyLeft},     {KEY_RIGHT, kKeyRight},    {KEY_SRIGHT, kKeyRight},
    {KEY_HOME, kKeyHome},    {KEY_SHOME, kKeyHome},     {KEY_A1, kKeyHome},        {KEY_END, kKeyEnd},
    {KEY_SEND, kKeyEnd},     {KEY_C1, kKeyEnd},         {KEY_PPAGE, kKeyPgUp},     {KEY_SPREVIOUS, kKeyPgUp},
    {KEY_A3, kKeyPgUp},      {KEY_NPAGE, kKeyPgDn},     {KEY_SNEXT, kKeyPgDn},     {KEY_C3, kKeyPgDn},
    {KEY_IC, kKeyIns},       {KEY_SIC, kKeyIns},        {KEY_DC, kKeyDel},         {KEY_SDC, kKeyDel},
    {KEY_ENTER, kKeyEnter},  {KEY_BACKSPACE, kKeyBackspace}, {KEY_BTAB, kKeyShiftTab},
    {KEY_F(11), kKeyF11},    {KEY_F(12), kKeyF12},
};

int32_t FunctionKey(unsigned n)
{
    if (n >= 1 && n <= 10) return kKeyF1 + (n - 1) * kScanStep;
    if (n == 11) return kKeyF11;
    if (n == 12) return kKeyF12;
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
    if (value == 0) return kKeyCtrlAt;
    if (value == kDeleteCharacter) return kKeyBackspace;
    if (value < 0x20) return static_cast<int32_t>(value);  // Ctrl+letter and the like, as on the PC
    int code = zuv::Cp866Code(static_cast<char32_t>(value));
    return code == zuv::kNoCp866Code ? kNoKey : code;
}

bool IsCharacter(const TerminalInput& input, uint32_t value)
{
    return !input.isKeyCode && input.value == value;
}

// Keys of "ESC [ n ~".
int32_t TildeKey(unsigned n)
{
    switch (n) {
    case 1: case 7: return kKeyHome;
    case 2: return kKeyIns;
    case 3: return kKeyDel;
    case 4: case 8: return kKeyEnd;
    case 5: return kKeyPgUp;
    case 6: return kKeyPgDn;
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
    case 'A': return kKeyUp;
    case 'B': return kKeyDown;
    case 'C': return kKeyRight;
    case 'D': return kKeyLeft;
    case 'H': return kKeyHome;
    case 'F': return kKeyEnd;
    case 'P': case 'Q': case 'R': case 'S': return FunctionKey(letter - 'P' + 1);
    default: return kNoKey;
    }
}

// The keypad in application mode: "ESC O" and a letter.
int32_t KeypadKey(uint32_t letter)
{
    if (letter >= 'p' && letter <= 'y') return static_cast<int32_t>('0' + (letter - 'p'));
    switch (letter) {
    case 'M': return kKeyEnter;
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
    return key == kKeyUp || key == kKeyDown || key == kKeyLeft || key == kKeyRight || key == kKeyHome || key == kKeyEnd ||
           key == kKeyPgUp || key == kKeyPgDn || key == kKeyIns || key == kKeyDel;
}

// "ESC [", parameters and a final byte: inputs[0] is the first byte after
// the '['.
int32_t DecodeControlSequence(const TerminalInput* inputs, size_t count, bool burstEnded, size_t* used)
{
    // The Linux console's F1-F5: "ESC [ [ A" to "ESC [ [ E".
    if (count >= 1 && IsCharacter(inputs[0], '[')) {
        if (count == 1) {
            *used = 1;
            return burstEnded ? kNoKey : kKeyIncomplete;
        }
        *used = inputs[1].isKeyCode ? 1 : 2;
        uint32_t letter = inputs[1].value;
        return !inputs[1].isKeyCode && letter >= 'A' && letter <= 'E' ? FunctionKey(letter - 'A' + 1) : kNoKey;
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
        int32_t key = byte == '~' ? TildeKey(parameters[0]) : byte == 'Z' ? kKeyShiftTab : LetterKey(byte);
        // A modifier of 2 is Shift alone, which leaves the movement keys as
        // they are on the PC; other combinations have codes of their own there
        // that these programs never use.
        unsigned modifier = parameterCount >= 2 ? parameters[1] : 1;
        if (modifier == 1) return key;
        if (modifier == 2 && IsMovementKey(key)) return key;
        return kNoKey;
    }
    if (count < kLongestSequence && !burstEnded) {
        *used = 0;
        return kKeyIncomplete;
    }
    *used = count < kLongestSequence ? count : kLongestSequence;  // cut off: dropped whole
    return kNoKey;
}

int32_t DecodeEscape(const TerminalInput* inputs, size_t count, bool burstEnded, size_t* used)
{
    *used = 1;
    if (count == 1) {
        if (burstEnded) return kKeyEsc;
        *used = 0;
        return kKeyIncomplete;
    }
    const TerminalInput& next = inputs[1];
    bool introducer = IsCharacter(next, '[') || IsCharacter(next, 'O');
    // An Esc followed by a key that starts no sequence, Esc itself included,
    // is an Esc press; the key after it is the next key.
    if (!introducer) return kKeyEsc;
    if (count == 2) {
        // Esc and '[' or 'O' typed at once, or a sequence still on its way.
        if (burstEnded) return kKeyEsc;
        *used = 0;
        return kKeyIncomplete;
    }
    // Esc, 'O' and one more character at once are taken for a keypad key,
    // as a terminal sends them.
    if (next.value == 'O') {
        if (inputs[2].isKeyCode) return kKeyEsc;
        *used = 3;
        return KeypadKey(inputs[2].value);
    }
    int32_t key = DecodeControlSequence(inputs + 2, count - 2, burstEnded, used);
    *used = key == kKeyIncomplete ? 0 : *used + 2;
    return key;
}

}  // namespace

int32_t DecodeKey(const TerminalInput* inputs, size_t count, bool burstEnded, size_t* used)
{
    *used = 0;
    if (count == 0) return kNoKey;
    const TerminalInput& first = inputs[0];
    if (IsCharacter(first, kKeyEsc)) return DecodeEscape(inputs, count, burstEnded, used);
    *used = 1;
    return first.isKeyCode ? DecodeCursesKey(first.value) : DecodeCharacter(first.value);
}
