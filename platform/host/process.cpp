// Standard output and the end of the process on the terminal machine.
#include <errno.h>
#include <unistd.h>

#include <string>

#include "../platform.h"
#include "glyphs.h"
#include "screen_state.h"
#include "signals.h"
#include "terminal.h"

uint16_t StdoutWrite(const void* bytes, uint16_t count, uint16_t* done)
{
    // The line belongs on the shell's screen, which comes back when the
    // terminal is handed back; on the alternate screen it would vanish.
    if (TerminalSharesStdout()) TerminalPause();
    // The program's lines are code page 866 with CR LF, as on DOS: a terminal
    // gets them in UTF-8, a file or a pipe as a Linux text.
    const uint8_t* line = static_cast<const uint8_t*>(bytes);
    std::string shown = isatty(STDOUT_FILENO) ? OutputLineForTerminal(line, count) : OutputLineForFile(line, count);
    const char* out = shown.data();
    size_t size = shown.size();
    *done = 0;
    size_t written = 0;
    while (written < size) {
        ssize_t n = write(STDOUT_FILENO, out + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return static_cast<uint16_t>(errno);
        written += static_cast<size_t>(n);
    }
    *done = count;
    return 0;
}

void FileEraseIfInterrupted(const char* name)
{
    // Before the program makes the file, so that no signal finds it unknown
    // (FileOwnPlace's file is known from its making on).
    InstallFatalSignalHandlers();
    SetFileToEraseAtSignal(name);
}

void ProcessExit(uint8_t code)
{
    // A run-time error stop too leaves no file of the program's own behind.
    EraseFileOfInterruptedRun();
    TerminalEnd(CurrentScreen());
    _exit(code);
}
