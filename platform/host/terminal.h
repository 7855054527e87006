// The program's screen and keyboard on the controlling terminal (/dev/tty),
// through ncursesw on the alternate screen. Standard output stays free for
// the program's own lines.
#ifndef ZUV_PLATFORM_HOST_TERMINAL_H
#define ZUV_PLATFORM_HOST_TERMINAL_H

#include "key_decoder.h"
#include "screen_state.h"

// Takes over the terminal on the first call; later calls only tell whether
// that worked.
bool TerminalStart();
// Why it did not: the exit code to end with (an errno value, or 1 for a
// terminal type that cannot show the screen), and a line that says why.
int TerminalFailure();
const char* TerminalFailureText();

// Brings the terminal up to date with the screen. When the terminal is
// smaller than 80x25 it says so instead, with how to leave, until it is
// large enough again.
void TerminalShow(const ScreenState& screen);

// True while the terminal shows that it is too small instead of the screen.
bool TerminalShowsNotice();

enum class InputResult { Input, Resized, Nothing, Lost };
// The next input, waiting for it at most waitMs milliseconds (0: only input
// the terminal has already sent; below 0: as long as it takes).
InputResult TerminalReadInput(int waitMs, TerminalInput* input);
// How long the rest of a key's sequence may take to follow its start.
int TerminalSequenceDelayMs();

// True while the terminal is in the program's hands and standard output is
// that same terminal: a line written there now would land on the alternate
// screen and vanish with it.
bool TerminalSharesStdout();
// Gives the terminal back to the shell for a while; the next TerminalShow
// takes it again.
void TerminalPause();
// Shows the screen one last time and gives the terminal back for good.
void TerminalEnd(const ScreenState& screen);

#endif
