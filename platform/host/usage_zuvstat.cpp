#include "usage.h"

const char kProgramName[] = "zuvstat";
const char kProgramUsage[] =
    "usage: zuvstat\n"
    "       zuvstat --keyboard\n"
    "       zuvstat --svg FILE\n"
    "       zuvstat --json\n"
    "       zuvstat --help | --version\n"
    "\n"
    "The ZUV driver's key press statistics. Alone, on this terminal (at least 80x25): the\n"
    "report, shown and erased again.\n"
    "  --keyboard  the whole keyboard on this terminal, each key shaded by its share of\n"
    "              the presses, with its count, the total, the time and the rate (Esc leaves)\n"
    "  --svg FILE  the same keyboard as an SVG picture in FILE\n"
    "  --json      the counts, the start and the rate as JSON on standard output\n"
    "Exit codes: 0 done, 1 a terminal that cannot show the screen, 2 a wrong command line,\n"
    "3 the driver not loaded (--keyboard, --svg, --json), 4 FILE or standard output not\n"
    "written; a run-time error stop's number otherwise.\n"
    "  ZUV_DRIVER_OBJECT  the driver's shared memory object (default /zuv-driver),\n"
    "                     as zuvdrv --name gave it\n";
