// Files through DOS handles (INT 21h). DOS error codes are returned as they
// come.
#include "../platform.h"
#include "dos.h"

namespace {

const uint16_t kOpenReadWrite = 0x3D02;
const uint16_t kOpenRead = 0x3D00;
const uint16_t kCreate = 0x3C00;
const uint16_t kClose = 0x3E00;
const uint16_t kRead = 0x3F00;
const uint16_t kWrite = 0x4000;
const uint16_t kErase = 0x4100;
// CX of a create: no attribute bits (not read-only, hidden or system).
const uint16_t kNormalAttributes = 0;

uint16_t Open(uint16_t function, const char* name, uint16_t attributes, FileHandle* handle)
{
    uint16_t ax = function;
    if (DosCall(ax, 0, attributes, name)) return ax;
    *handle = static_cast<FileHandle>(ax);
    return 0;
}

uint16_t Transfer(uint16_t function, FileHandle handle, const void* bytes, uint16_t count, uint16_t* done)
{
    uint16_t ax = function;
    *done = 0;
    if (DosCall(ax, static_cast<uint16_t>(handle), count, bytes)) return ax;
    *done = ax;
    return 0;
}

}  // namespace

uint16_t FileOpenReadWrite(const char* name, FileHandle* handle)
{
    return Open(kOpenReadWrite, name, 0, handle);
}

uint16_t FileOpenRead(const char* name, FileHandle* handle) { return Open(kOpenRead, name, 0, handle); }

uint16_t FileCreate(const char* name, FileHandle* handle)
{
    return Open(kCreate, name, kNormalAttributes, handle);
}

uint16_t FileRead(FileHandle handle, void* bytes, uint16_t count, uint16_t* done)
{
    return Transfer(kRead, handle, bytes, count, done);
}

uint16_t FileWrite(FileHandle handle, const void* bytes, uint16_t count, uint16_t* done)
{
    return Transfer(kWrite, handle, bytes, count, done);
}

uint16_t FileClose(FileHandle handle)
{
    uint16_t ax = kClose;
    return DosCall(ax, static_cast<uint16_t>(handle)) ? ax : 0;
}

uint16_t FileErase(const char* name)
{
    uint16_t ax = kErase;
    return DosCall(ax, 0, 0, name) ? ax : 0;
}

// Nothing ends the program from outside while it runs.
void FileEraseIfInterrupted(const char*) {}

// The current folder: DOS has no other place that is the program's own.
uint16_t FileOwnPlace(const char* name, const char** place)
{
    *place = name;
    return 0;
}
