// The terminal programs start here.
#include "../platform.h"
#include "../posix/posix.h"

int main(int argc, char** argv)
{
    SetCommandWords(argc - 1, argv + 1);
    ProgramMain();
    ProcessExit(0);
}
