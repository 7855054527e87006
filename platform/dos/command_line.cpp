// The command line: the tail DOS leaves in the PSP at 80h (a length byte,
// the text from 81h, a closing 0Dh), split into words at blanks and control
// characters.
#include "../platform.h"
#include "dos.h"

namespace {

const uintptr_t kTailAddress = 0x80;
const uint8_t kTailCapacity = 127;
const uint8_t kTailEnd = 0x0D;
const uint8_t kLastSeparator = 0x20;

// Copied at start-up: the PSP's tail doubles as DOS's default transfer area.
uint8_t CommandTail[kTailCapacity];
uint8_t CommandTailLength;

bool IsSeparator(uint8_t ch) { return ch <= kLastSeparator; }

// Where word index starts in CommandTail, or CommandTailLength when there is none.
uint8_t WordStart(uint8_t index)
{
    uint8_t at = 0;
    for (;;) {
        while (at < CommandTailLength && IsSeparator(CommandTail[at])) ++at;
        if (at == CommandTailLength || index == 0) return at;
        while (at < CommandTailLength && !IsSeparator(CommandTail[at])) ++at;
        --index;
    }
}

}  // namespace

void CommandLineStart()
{
    const volatile uint8_t* psp = reinterpret_cast<const volatile uint8_t*>(kTailAddress);
    uint8_t length = psp[0];
    if (length > kTailCapacity) length = kTailCapacity;
    CommandTailLength = 0;
    while (CommandTailLength < length) {
        uint8_t ch = psp[1 + CommandTailLength];
        if (ch == kTailEnd) break;
        CommandTail[CommandTailLength++] = ch;
    }
}

uint8_t CommandWordCount()
{
    uint8_t count = 0;
    while (WordStart(count) < CommandTailLength) ++count;
    return count;
}

// The tail holds at most 127 bytes, so every word fits.
bool CommandWord(uint8_t index, uint8_t* text, uint8_t* length)
{
    uint8_t at = WordStart(index);
    *length = 0;
    while (at < CommandTailLength && !IsSeparator(CommandTail[at])) text[(*length)++] = CommandTail[at++];
    return true;
}

// The screen shows the bytes typed.
uint8_t CommandWordShown(uint8_t index, uint8_t* text)
{
    uint8_t length;
    CommandWord(index, text, &length);
    return length;
}
