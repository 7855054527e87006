#include "usage.h"

const char kProgramName[] = "zuvkbd";
const char kProgramUsage[] =
    "usage: zuvkbd [FILE.KBD]\n"
    "       zuvkbd --help | --version\n"
    "\n"
    "The ZUV keyboard layout editor, on this terminal (at least 80x25, a UTF-8 locale).\n"
    "It edits FILE.KBD, or without it the layout zuvkbd(1) names.\n";
