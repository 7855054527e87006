// Files and standard output over POSIX; error codes are errno values.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../platform.h"
#include "file_faults.h"
#include "file_transfer.h"

namespace {

// Only a regular file is a file here: a folder, a FIFO or a device named
// instead is refused before it is opened (a FIFO would block, a device may
// act on being opened) and again once open, should the name have changed.
const uint16_t kNotARegularFile = ENXIO;

uint16_t RegularOrNot(const struct stat& status)
{
    if (S_ISREG(status.st_mode)) return 0;
    return S_ISDIR(status.st_mode) ? EISDIR : kNotARegularFile;
}

uint16_t OpenWith(const char* name, int flags, FileHandle* handle)
{
    uint16_t fault = FileFault((flags & O_CREAT) ? FileOperation::Create : FileOperation::Open);
    if (fault != 0) return fault;
    struct stat status;
    if (stat(name, &status) == 0 && RegularOrNot(status) != 0) return RegularOrNot(status);
    int fd = open(name, flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return Errno();
    uint16_t error = fstat(fd, &status) != 0 ? Errno() : RegularOrNot(status);
    if (error != 0) {
        close(fd);
        return error;
    }
    *handle = static_cast<FileHandle>(fd);
    return 0;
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
    SizeSignalIgnored quiet;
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
