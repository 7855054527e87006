// The keyboard BIOS: terminal input decoded into KeyCodes.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include "../platform.h"
#include "key_decoder.h"
#include "screen_state.h"
#include "signals.h"
#include "terminal.h"

namespace {

// Room for the longest escape sequence: a key is decoded as soon as its
// inputs are in, the rest waits in the terminal.
const size_t kQueueCapacity = 32;
const int kWaitForever = -1;
// Leaves without saving while the terminal is too small.
const int32_t kCtrlC = 0x03;
// The shell's status for a process ended by a hang-up, for when SIGHUP is
// ignored.
const uint8_t kHangUpExit = 128 + SIGHUP;

TerminalInput InputQueue[kQueueCapacity];
size_t QueuedInputs;

void Dequeue(size_t count)
{
    for (size_t i = count; i < QueuedInputs; ++i) InputQueue[i - count] = InputQueue[i];
    QueuedInputs -= count;
}

// Without a screen the file the program shows and erases (the report) can
// never be shown: it is erased before the stop, as at a signal.
[[noreturn]] void NoTerminal()
{
    EraseFileOfInterruptedRun();
    fprintf(stderr, "%s: %s\n", program_invocation_short_name, TerminalFailureText());
    ProcessExit(static_cast<uint8_t>(TerminalFailure()));
}

// Erased here too: with hang-ups ignored (nohup) no handler does it.
[[noreturn]] void TerminalLost()
{
    EraseFileOfInterruptedRun();
    raise(SIGHUP);
    ProcessExit(kHangUpExit);
}

// Nothing is saved; a file the program would have erased at its end is
// erased now, as a signal would.
[[noreturn]] void LeaveUnsaved()
{
    EraseFileOfInterruptedRun();
    ProcessExit(0);
}

// Adds the next input to the queue, waiting at most waitMs for it; false
// when none came.
bool ReadMore(int waitMs)
{
    for (;;) {
        TerminalInput input;
        switch (TerminalReadInput(waitMs, &input)) {
        case InputResult::Input:
            InputQueue[QueuedInputs++] = input;
            return true;
        case InputResult::Lost: TerminalLost();
        case InputResult::Resized:
            // A blocking read returns to draw the screen at its new size;
            // within a key's sequence the rest is still to come.
            if (waitMs < 0) return false;
            continue;
        default: return false;
        }
    }
}

}  // namespace

uint16_t BiosReadKey()
{
    if (!TerminalStart()) NoTerminal();
    for (;;) {
        TerminalShow(CurrentScreen());
        if (QueuedInputs == 0 && !ReadMore(kWaitForever)) continue;
        // One key at a time, however much the terminal has sent: a burst is
        // decoded sequence by sequence.
        size_t used;
        int32_t key = DecodeKey(InputQueue, QueuedInputs, false, &used);
        while (key == kKeyIncomplete) {
            bool more = QueuedInputs < kQueueCapacity && ReadMore(TerminalSequenceDelayMs());
            key = DecodeKey(InputQueue, QueuedInputs, !more, &used);
        }
        Dequeue(used);
        if (TerminalShowsNotice()) {
            if (key == kCtrlC) LeaveUnsaved();
            // Keys pressed while the screen cannot be seen would act blindly
            // (Enter on the save prompt writes the file): they are dropped.
            continue;
        }
        if (key != kNoKey) return static_cast<uint16_t>(key);
    }
}
