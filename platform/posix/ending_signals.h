// Which signals end a process when nothing else is said for them.
#ifndef ZUV_PLATFORM_POSIX_ENDING_SIGNALS_H
#define ZUV_PLATFORM_POSIX_ENDING_SIGNALS_H

// False for the signals whose default is to stop, continue or be ignored,
// and for SIGKILL, which nothing can catch; true for every other.
bool EndsByDefault(int signal);

#endif
