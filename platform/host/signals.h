// Leaving the terminal usable when the program is killed or crashes: the
// handlers put back the terminal's modes and screen with what was saved at
// start-up, then let the signal take its ordinary course.
#ifndef ZUV_PLATFORM_HOST_SIGNALS_H
#define ZUV_PLATFORM_HOST_SIGNALS_H

#include <stddef.h>
#include <termios.h>

// Installs the handlers (once).
void InstallFatalSignalHandlers();

// What a fatal signal is to do while the program owns the terminal: write
// restore (the terminal's strings that leave the program's screen mode) to
// fd and set its modes back to saved.
void PrepareTerminalRescue(int fd, const struct termios& saved, const char* restore, size_t count);
// The program owns the terminal from now on, or it is back in its ordinary
// state and a signal has nothing to put back.
void ArmTerminalRescue();
void DisarmTerminalRescue();

#endif
