#include "usage.h"

const char kProgramName[] = "zuvstat";
const char kProgramUsage[] =
    "usage: zuvstat\n"
    "       zuvstat --help | --version\n"
    "\n"
    "The ZUV driver's key press statistics, on this terminal (at least 80x25): the report\n"
    "zuvstat.prn in the current folder, shown and erased again.\n"
    "  ZUV_DRIVER_OBJECT  the driver's shared memory object (default /zuv-driver),\n"
    "                     as zuvdrv --name gave it\n";
