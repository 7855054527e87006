/*
 * Sorts signals by their default action; a number not listed counts as one that ends.
 */
#include "ending_signals.h"

#include <signal.h>

bool EndsByDefault(int signal)
{
    switch (signal) {
    case SIGKILL: case SIGSTOP: case SIGCHLD: case SIGCONT: case SIGURG: case SIGWINCH:
    case SIGTSTP: case SIGTTIN: case SIGTTOU:
        return false;
    default:
        return true;
    }
}
