// Whether the terminal type (TERM) can show the program's screen at all.
#ifndef ZUV_PLATFORM_HOST_TERMINAL_TYPE_H
#define ZUV_PLATFORM_HOST_TERMINAL_TYPE_H

#include <stddef.h>

// False, with a line naming TERM in why, when TERM is not set, names no
// terminal type known here, or one that cannot place the cursor (dumb): a
// garbled stream is all such a terminal would show. Asks the terminal
// description alone: nothing reaches the terminal on fd.
bool SuitableTerminalType(int fd, char* why, size_t whyCapacity);

#endif
