/*
 * Narrows errno to the platform's 16-bit code, picks out the errors that mean no room, and ignores
 * SIGXFSZ for an object's lifetime.
 */
#include "file_transfer.h"

#include <errno.h>
#include <signal.h>
#include <string.h>

uint16_t Errno() { return static_cast<uint16_t>(errno); }

bool OutOfRoom(uint16_t error) { return error == ENOSPC || error == EDQUOT; }

SizeSignalIgnored::SizeSignalIgnored()
{
    struct sigaction ignore;
    memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &before_);
}

// Puts back the saved action, so nested objects must end in reverse order.
SizeSignalIgnored::~SizeSignalIgnored() { sigaction(SIGXFSZ, &before_, nullptr); }
