// Standard output and the end of the process on the terminal machine.
#include <errno.h>
#include <unistd.h>

#include "../platform.h"
#include "../posix/posix.h"
#include "screen_state.h"
#include "terminal.h"

uint16_t StdoutWrite(const void* bytes, uint16_t count, uint16_t* done)
{
    // The line belongs on the shell's screen, which comes back when the
    // terminal is handed back; on the alternate screen it would vanish.
    if (TerminalSharesStdout()) TerminalPause();
    *done = 0;
    while (*done < count) {
        ssize_t n = write(STDOUT_FILENO, static_cast<const char*>(bytes) + *done, count - *done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return static_cast<uint16_t>(errno);
        *done = static_cast<uint16_t>(*done + n);
    }
    return 0;
}

// The terminal never fails a file operation on purpose.
uint16_t FileFault(FileOperation) { return 0; }

void ProcessExit(uint8_t code)
{
    TerminalEnd(CurrentScreen());
    _exit(code);
}
