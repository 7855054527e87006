// ncursesw with its wide-character routines and without its function-like
// macros (they would clash with ordinary names such as clear and move).
#ifndef ZUV_PLATFORM_HOST_CURSES_API_H
#define ZUV_PLATFORM_HOST_CURSES_API_H

#ifndef NCURSES_NOMACROS
#define NCURSES_NOMACROS
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#endif
