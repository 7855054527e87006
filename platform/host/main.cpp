// The terminal programs start here.
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include "../platform.h"
#include "../posix/command_words.h"
#include "platform/posix/version.h"
#include "usage.h"

int main(int argc, char** argv)
{
    // Standard output to a pipe nobody reads any more is a failed write
    // (EPIPE, error 32), as any other, not the end of the process.
    signal(SIGPIPE, SIG_IGN);
    // Alone on the command line; ./--help is a file of that name.
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        fputs(kProgramUsage, stdout);
        return fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && strcmp(argv[1], "--version") == 0) {
        printf("%s (ZUV utilities) %s\n", kProgramName, kZuvVersion);
        return fflush(stdout) == 0 ? 0 : 1;
    }
    SetCommandWords(argc - 1, argv + 1);
    ProgramMain();
    ProcessExit(0);
}
