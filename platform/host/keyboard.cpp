// The keyboard BIOS: terminal input decoded into KeyCodes.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include "../platform.h"
#include "key_decoder.h"
#include "screen_state.h"
#include "terminal.h"

namespace {

const uint32_t kEscapeCharacter = 0x1B;
// Room for the longest escape sequence and what was typed behind it.
const size_t kQueueCapacity = 32;
// The shell's status for a process ended by a hang-up, for when SIGHUP is
// ignored.
const uint8_t kHangUpExit = 128 + SIGHUP;

TerminalInput queue[kQueueCapacity];
size_t queued;

void Enqueue(const TerminalInput& input)
{
    if (queued < kQueueCapacity) queue[queued++] = input;
}

void Dequeue(size_t count)
{
    for (size_t i = count; i < queued; ++i) queue[i - count] = queue[i];
    queued -= count;
}

[[noreturn]] void NoTerminal()
{
    fprintf(stderr, "%s: %s (%s)\n", program_invocation_short_name, TerminalFailureText(), strerror(TerminalFailure()));
    ProcessExit(static_cast<uint8_t>(TerminalFailure()));
}

[[noreturn]] void TerminalLost()
{
    raise(SIGHUP);
    ProcessExit(kHangUpExit);
}

// Waits for input. An Esc brings along whatever the terminal sent right
// behind it, which is the rest of a key's sequence.
bool ReadInput()
{
    TerminalInput input;
    switch (TerminalReadInput(true, &input)) {
    case InputResult::Input: break;
    case InputResult::Lost: TerminalLost();
    default: return false;
    }
    Enqueue(input);
    if (input.isKeyCode || input.value != kEscapeCharacter) return true;
    while (queued < kQueueCapacity) {
        InputResult result = TerminalReadInput(false, &input);
        if (result == InputResult::Resized) continue;
        if (result != InputResult::Input) break;
        Enqueue(input);
    }
    return true;
}

}  // namespace

uint16_t BiosReadKey()
{
    if (!TerminalStart()) NoTerminal();
    for (;;) {
        TerminalShow(CurrentScreen());
        if (queued == 0 && !ReadInput()) continue;
        size_t used;
        int32_t key = DecodeKey(queue, queued, &used);
        Dequeue(used);
        // Keys pressed while the screen cannot be seen would act blindly
        // (Enter on the save prompt writes the file): they are dropped.
        if (key != kNoKey && !TerminalShowsNotice()) return static_cast<uint16_t>(key);
    }
}
