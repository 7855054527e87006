#include "keymap/layout_access.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "keymap/exit_codes.h"
#include "layout/layout_file.h"
#include "platform/platform.h"
#include "platform/posix/posix.h"
#include "runtime/run_error.h"

namespace zuv {

const char kProgramName[] = "zuvkeymap";

namespace {

// What the layout unit is doing, for the message when it stops the program.
std::string activeFile;
bool activeIsWrite;

ShortString FileNameOrFail(const std::string& path)
{
    if (path.size() > kShortStringCapacity)
        Fail(kExitCannotOpen, path + ": name longer than 255 characters");
    return BytesText(reinterpret_cast<const uint8_t*>(path.data()), static_cast<uint16_t>(path.size()));
}

// Why the editor's open (read and write, never a read-only file) failed.
std::string OpenFailure(const std::string& path)
{
    // Not opened to find out: opening a FIFO or a device can have effects.
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        return "not a regular file (a FIFO or a device is no layout)";
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return strerror(errno);
    close(fd);
    return "read-only file (layouts are opened for reading and writing)";
}

// The end of a failed save's message.
std::string WhatTheSaveLeft()
{
    switch (LastFailedSaveLeft()) {
    case FailedSaveLeft::NewContent:
        return "; the file has the new layout, but its folder could not be synced, so a power loss may undo it";
    case FailedSaveLeft::Unknown:
        return "; the file may be damaged: its old bytes could not all be put back";
    case FailedSaveLeft::Original:
        break;
    }
    return "; the file is unchanged";
}

}  // namespace

void Fail(int exitCode, const std::string& message)
{
    fflush(stdout);
    fprintf(stderr, "%s: %s\n", kProgramName, message.c_str());
    exit(exitCode);
}

void ReadLayoutOrFail(const std::string& path)
{
    ShortString name = FileNameOrFail(path);
    activeFile = path;
    activeIsWrite = false;
    switch (LoadLayout(name)) {
    case LoadOutcome::Loaded:
        return;
    case LoadOutcome::NotFound:
        Fail(kExitCannotOpen, path + ": cannot open: " + OpenFailure(path));
    case LoadOutcome::BadSignature:
        Fail(kExitNotLayout, path + ": not a layout file (it does not begin with \"ZUVKBD\")");
    }
}

void WriteLayoutOrFail(const std::string& path)
{
    ShortString name = FileNameOrFail(path);
    activeFile = path;
    activeIsWrite = true;
    SaveLayout(name);
}

}  // namespace zuv

// The machine under the layout unit for this program: POSIX files, and the
// run-time error stop turned into a message on standard error. Standard output
// carries the program's export and must not get the stop's line.
uint16_t StdoutWrite(const void*, uint16_t count, uint16_t* done)
{
    *done = count;
    return 0;
}

void ProcessExit(uint8_t code)
{
    using namespace zuv;
    if (code == kErrorShortRead)
        Fail(kExitShortLayout, activeFile + ": shorter than 479 bytes, not a layout file");
    if (code == kErrorShortWrite)
        Fail(kExitIoFailed, activeFile + ": cannot write: no room for all 479 bytes" + WhatTheSaveLeft());
    if (activeIsWrite) Fail(kExitIoFailed, activeFile + ": cannot write: " + strerror(code) + WhatTheSaveLeft());
    Fail(kExitIoFailed, activeFile + ": cannot read: " + strerror(code));
}
