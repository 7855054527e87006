#include "terminal_type.h"

#include <stdio.h>
#include <stdlib.h>

#include "curses_api.h"
#include <term.h>

bool SuitableTerminalType(int fd, char* why, size_t whyCapacity)
{
    const char* type = getenv("TERM");
    if (type == nullptr || *type == '\0') {
        snprintf(why, whyCapacity, "TERM is not set: no terminal type to draw the screen with");
        return false;
    }
    int found = 0;
    if (setupterm(type, fd, &found) != OK) {
        snprintf(why, whyCapacity, "TERM=%s: unknown terminal type", type);
        return false;
    }
    const char* cursorAddress = tigetstr("cup");
    bool placesCursor = cursorAddress != nullptr && cursorAddress != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    if (!placesCursor) {
        snprintf(why, whyCapacity, "TERM=%s: this terminal cannot place the cursor, which the screen needs", type);
        return false;
    }
    return true;
}
