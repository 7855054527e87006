// Files and standard output over POSIX; error codes are errno values.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../platform.h"
#include "posix.h"

namespace {

uint16_t Errno() { return static_cast<uint16_t>(errno); }

uint16_t OpenWith(const char* name, int flags, FileHandle* handle)
{
    uint16_t fault = FileFault((flags & O_CREAT) ? FileOperation::Create : FileOperation::Open);
    if (fault != 0) return fault;
    int fd = open(name, flags | O_CLOEXEC, 0666);
    if (fd < 0) return Errno();
    *handle = static_cast<FileHandle>(fd);
    return 0;
}

// Everything requested unless the end of the file or an error comes first.
template <typename Step>
uint16_t Transfer(uint16_t count, uint16_t* done, Step step)
{
    *done = 0;
    while (*done < count) {
        ssize_t n = step(*done, count - *done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Errno();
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
    if (fault == kShortTransfer) return Transfer(count / 2, done, step);
    if (fault != 0) {
        *done = 0;
        return fault;
    }
    return Transfer(count, done, step);
}

// The file a save must replace: a layout reached through a symbolic link is
// written where the link points, and the link stays.
const char* SaveTarget(const char* target, char* resolved)
{
    struct stat status;
    if (lstat(target, &status) == 0 && S_ISLNK(status.st_mode) && realpath(target, resolved) != nullptr)
        return resolved;
    return target;
}

}  // namespace

uint16_t FileOpenReadWrite(const char* name, FileHandle* handle)
{
    uint16_t error = OpenWith(name, O_RDWR, handle);
    if (error != 0) return error;
    // A file nobody may write is read-only, as on DOS, even for root, who
    // could open it for writing all the same.
    struct stat status;
    if (fstat(*handle, &status) != 0 || (status.st_mode & 0222) == 0) {
        close(*handle);
        return EACCES;
    }
    return 0;
}

uint16_t FileOpenRead(const char* name, FileHandle* handle) { return OpenWith(name, O_RDONLY, handle); }

uint16_t FileCreate(const char* name, FileHandle* handle)
{
    // Never through a symbolic link planted under the name.
    return OpenWith(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, handle);
}

uint16_t FileRead(FileHandle handle, void* bytes, uint16_t count, uint16_t* done)
{
    return FileTransfer(FileOperation::Read, count, done, [&](uint16_t at, uint16_t left) {
        return read(handle, static_cast<char*>(bytes) + at, left);
    });
}

uint16_t FileWrite(FileHandle handle, const void* bytes, uint16_t count, uint16_t* done)
{
    return FileTransfer(FileOperation::Write, count, done, [&](uint16_t at, uint16_t left) {
        return write(handle, static_cast<const char*>(bytes) + at, left);
    });
}

uint16_t FileClose(FileHandle handle)
{
    uint16_t fault = FileFault(FileOperation::Close);
    if (close(handle) != 0) return Errno();
    return fault;
}

uint16_t FileErase(const char* name)
{
    uint16_t fault = FileFault(FileOperation::Erase);
    if (fault != 0) return fault;
    return unlink(name) == 0 ? 0 : Errno();
}

uint16_t FileCreateScratch(const char* target, char* scratchName, FileHandle* handle)
{
    char resolved[PATH_MAX];
    target = SaveTarget(target, resolved);
    size_t length = strlen(target);
    const char kSuffix[] = ".XXXXXX";
    if (length + sizeof kSuffix > kMaxPathBytes) return ENAMETOOLONG;
    memcpy(scratchName, target, length);
    memcpy(scratchName + length, kSuffix, sizeof kSuffix);
    uint16_t fault = FileFault(FileOperation::Create);
    if (fault != 0) return fault;
    int fd = mkostemp(scratchName, O_CLOEXEC);
    if (fd < 0) return Errno();
    *handle = static_cast<FileHandle>(fd);
    return 0;
}

uint16_t FileReplace(const char* scratchName, const char* target)
{
    char resolved[PATH_MAX];
    target = SaveTarget(target, resolved);
    uint16_t error = FileFault(FileOperation::Replace);
    if (error == 0) {
        mode_t mask = umask(0);
        umask(mask);
        mode_t mode = 0666 & ~mask;
        struct stat original;
        if (stat(target, &original) == 0) mode = original.st_mode & 07777;
        if (chmod(scratchName, mode) != 0 || rename(scratchName, target) != 0) error = Errno();
    }
    // rename() replaces target in one step, so on failure target is untouched.
    if (error != 0) unlink(scratchName);
    return error;
}
