// What the file routines and the safe save share: error codes, and moving
// bytes until all are moved.
#ifndef ZUV_PLATFORM_POSIX_FILE_TRANSFER_H
#define ZUV_PLATFORM_POSIX_FILE_TRANSFER_H

#include <errno.h>
#include <signal.h>
#include <stdint.h>
#include <sys/types.h>

#include "file_faults.h"

// errno as the platform's error code.
uint16_t Errno();

// A write that finds no room (a full disk, a full quota): the disk took fewer
// bytes than given, as a full disk tells DOS.
bool OutOfRoom(uint16_t error);

// Everything requested unless the end of the file, an error or, for a write,
// the end of the room comes first.
template <typename Step>
uint16_t Transfer(FileOperation operation, uint16_t count, uint16_t* done, Step step)
{
    *done = 0;
    while (*done < count) {
        ssize_t n = step(*done, count - *done);
        if (n < 0) {
            if (errno == EINTR) continue;
            uint16_t error = Errno();
            return operation == FileOperation::Write && OutOfRoom(error) ? 0 : error;
        }
        if (n == 0) break;
        *done = static_cast<uint16_t>(*done + n);
    }
    return 0;
}

template <typename Step>
uint16_t FileTransfer(FileOperation operation, uint16_t count, uint16_t* done, Step step)
{
    uint16_t fault = FileFault(operation);
    if (fault == kShortTransfer) return Transfer(operation, count / 2, done, step);
    if (fault != 0) {
        *done = 0;
        return operation == FileOperation::Write && OutOfRoom(fault) ? 0 : fault;
    }
    return Transfer(operation, count, done, step);
}

// A write past the file size limit (ulimit -f) fails with EFBIG like any
// other failed write, instead of the signal ending the program mid-save.
class SizeSignalIgnored {
public:
    SizeSignalIgnored();
    ~SizeSignalIgnored();
    SizeSignalIgnored(const SizeSignalIgnored&) = delete;
    SizeSignalIgnored& operator=(const SizeSignalIgnored&) = delete;

private:
    struct sigaction before_;
};

#endif
