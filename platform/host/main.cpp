// The terminal programs start here.
#include <signal.h>

#include "../platform.h"
#include "../posix/posix.h"

int main(int argc, char** argv)
{
    // Standard output to a pipe nobody reads any more is a failed write
    // (EPIPE, error 32), as any other, not the end of the process.
    signal(SIGPIPE, SIG_IGN);
    SetCommandWords(argc - 1, argv + 1);
    ProgramMain();
    ProcessExit(0);
}
