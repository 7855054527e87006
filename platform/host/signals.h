// Leaving the terminal usable when the program is killed or crashes: the
// handlers put back the terminal's modes and screen with what was saved at
// start-up, erase the file the program would have erased, then let the
// signal take its ordinary course.
#ifndef ZUV_PLATFORM_HOST_SIGNALS_H
#define ZUV_PLATFORM_HOST_SIGNALS_H

#include <stddef.h>
#include <termios.h>

// Room for the terminal's strings that leave the program's screen mode.
enum : size_t { kRestoreBytesCapacity = 256 };

// Installs the handlers (once): for every signal whose default is to end the
// process, except SIGPIPE, which the program ignores so that a write to a
// pipe nobody reads fails as a write.
void InstallFatalSignalHandlers();

// What a fatal signal is to do while the program owns the terminal: write
// restore (the terminal's strings that leave the program's screen mode, at
// most kRestoreBytesCapacity) to fd and set its modes back to saved.
void PrepareTerminalRescue(int fd, const struct termios& saved, const char* restore, size_t count);
// The program owns the terminal from now on, or it is back in its ordinary
// state and a signal has nothing to put back.
void ArmTerminalRescue();
void DisarmTerminalRescue();

// Once curses has put its handler for SIGTSTP in place: notes when the
// process was stopped and continued (SIGTSTP, then fg), and TakeContinued
// is true once after that.
void WatchForContinue();
bool TakeContinued();

// The file a fatal signal erases (name as the program gives it, null for
// none), and erasing it now.
void SetFileToEraseAtSignal(const char* name);
void EraseFileOfInterruptedRun();

#endif
