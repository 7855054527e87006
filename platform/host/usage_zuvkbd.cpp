#include "usage.h"

const char kProgramName[] = "zuvkbd";
const char kProgramUsage[] =
    "usage: zuvkbd [FILE.KBD]\n"
    "       zuvkbd --help | --version\n"
    "\n"
    "The ZUV keyboard layout editor, on this terminal (at least 80x25, a UTF-8 locale).\n"
    "It edits FILE.KBD; without it ZUV.KBD in the current folder, else your own layout\n"
    "$XDG_CONFIG_HOME/zuv/ZUV.KBD (~/.config/zuv/ZUV.KBD), made from the installed one the first time.\n";
