// Files and standard output over POSIX; error codes are errno values.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "../platform.h"
#include "posix.h"

namespace {

FileFaultHook faultHook;

uint16_t Errno() { return static_cast<uint16_t>(errno); }

uint16_t FileFault(FileOperation operation) { return faultHook != nullptr ? faultHook(operation) : 0; }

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

// A write past the file size limit (ulimit -f) fails with EFBIG like any
// other failed write, instead of the signal ending the program mid-save.
class SizeSignalIgnored {
public:
    SizeSignalIgnored()
    {
        struct sigaction ignore;
        memset(&ignore, 0, sizeof ignore);
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &before_);
    }
    ~SizeSignalIgnored() { sigaction(SIGXFSZ, &before_, nullptr); }
    SizeSignalIgnored(const SizeSignalIgnored&) = delete;
    SizeSignalIgnored& operator=(const SizeSignalIgnored&) = delete;

private:
    struct sigaction before_;
};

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

// In pieces a transfer's 16-bit count can hold, for contents larger than a layout.
uint16_t WriteAt(int fd, const void* bytes, size_t count, off_t offset)
{
    const size_t kPiece = 0x8000;
    for (size_t written = 0; written < count;) {
        uint16_t piece = static_cast<uint16_t>(count - written < kPiece ? count - written : kPiece);
        const char* from = static_cast<const char*>(bytes) + written;
        off_t to = offset + static_cast<off_t>(written);
        uint16_t done;
        uint16_t error = FileTransfer(FileOperation::Write, piece, &done, [&](uint16_t at, uint16_t left) {
            return pwrite(fd, from + at, left, to + at);
        });
        if (error != 0) return error;
        if (done != piece) return kFileIncomplete;
        written += piece;
    }
    return 0;
}

uint16_t Sync(int fd)
{
    uint16_t fault = FileFault(FileOperation::Sync);
    if (fault != 0) return fault;
    return fsync(fd) == 0 ? 0 : Errno();
}

// The folder holding path, synced so that a rename in it outlives a power loss.
uint16_t SyncFolderOf(const char* path)
{
    char folder[PATH_MAX];
    const char* slash = strrchr(path, '/');
    if (slash == nullptr) {
        strcpy(folder, ".");
    } else {
        size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
        memcpy(folder, path, length);
        folder[length] = 0;
    }
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Errno();
    uint16_t error = Sync(fd);
    close(fd);
    // A file system that cannot sync a folder has nothing to sync there.
    return error == EINVAL ? 0 : error;
}

// The whole of an open file, read from its start.
uint16_t ReadWhole(int fd, std::string* content)
{
    content->clear();
    char buffer[4096];
    for (;;) {
        uint16_t done;
        uint16_t error = FileTransfer(FileOperation::Read, sizeof buffer, &done, [&](uint16_t at, uint16_t left) {
            return pread(fd, buffer + at, left, static_cast<off_t>(content->size()) + at);
        });
        if (error != 0) return error;
        content->append(buffer, done);
        if (done < sizeof buffer) return 0;
    }
}

// Best effort: the original bytes back in place after a failed rewrite.
void WriteBack(int fd, const std::string& original)
{
    size_t written = 0;
    while (written < original.size()) {
        ssize_t n = pwrite(fd, original.data() + written, original.size() - written, static_cast<off_t>(written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    if (ftruncate(fd, static_cast<off_t>(original.size())) == 0) fsync(fd);
}

// The file itself rewritten: the same inode keeps its links, owner, mode and
// everything else it has. The new bytes go over the old ones before the rest
// is cut off, so a full disk or a size limit is met before anything is lost;
// any failure puts the original back.
uint16_t RewriteInPlace(int fd, const struct stat& status, const void* bytes, size_t count)
{
    // Far beyond any layout; a file this large is not taken into memory.
    const off_t kLargestKept = 1 << 20;
    if (status.st_size > kLargestKept) return EFBIG;
    std::string original;
    uint16_t error = ReadWhole(fd, &original);
    if (error != 0) return error;
    error = WriteAt(fd, bytes, count, 0);
    if (error == 0 && ftruncate(fd, static_cast<off_t>(count)) != 0) error = Errno();
    if (error == 0) error = Sync(fd);
    if (error != 0) WriteBack(fd, original);
    return error;
}

// The new content in a scratch file beside target, which then takes target's
// place. Only when the scratch file can be what target is (its owner, group
// and permissions; original is null for a new file): otherwise, and when the
// folder takes no new file or no rename, *inPlace says to rewrite target
// itself. Target is untouched unless the rename has happened.
uint16_t ReplaceByRename(const char* target, const struct stat* original, const void* bytes, size_t count,
                         bool* inPlace)
{
    *inPlace = false;
    char scratch[PATH_MAX];
    const char kSuffix[] = ".XXXXXX";
    if (strlen(target) + sizeof kSuffix > sizeof scratch) {
        *inPlace = true;
        return ENAMETOOLONG;
    }
    strcpy(scratch, target);
    strcat(scratch, kSuffix);
    uint16_t error = FileFault(FileOperation::Create);
    int fd = -1;
    if (error == 0) {
        fd = mkostemp(scratch, O_CLOEXEC);
        if (fd < 0) error = Errno();
    }
    if (error != 0) {
        *inPlace = true;
        return error;
    }
    if (original != nullptr) {
        struct stat made;
        if (fstat(fd, &made) == 0 && (made.st_uid != original->st_uid || made.st_gid != original->st_gid))
            if (fchown(fd, original->st_uid, original->st_gid) != 0) error = Errno();
        if (error == 0 && fchmod(fd, original->st_mode & 07777) != 0) error = Errno();
        // A mode bit the system may drop quietly (set-group-ID) is checked too.
        if (error == 0 && (fstat(fd, &made) != 0 || made.st_uid != original->st_uid ||
                           made.st_gid != original->st_gid || (made.st_mode & 07777) != (original->st_mode & 07777)))
            error = EPERM;
        if (error != 0) {
            close(fd);
            unlink(scratch);
            *inPlace = true;
            return error;
        }
    } else {
        mode_t mask = umask(0);
        umask(mask);
        if (fchmod(fd, 0666 & ~mask) != 0) error = Errno();
    }
    if (error == 0) error = WriteAt(fd, bytes, count, 0);
    if (error == 0) error = Sync(fd);
    uint16_t closed = FileClose(static_cast<FileHandle>(fd));
    if (error == 0) error = closed;
    if (error == 0) {
        error = FileFault(FileOperation::Replace);
        if (error == 0 && rename(scratch, target) != 0) error = Errno();
        *inPlace = error != 0 && original != nullptr;
    }
    if (error != 0) {
        unlink(scratch);
        return error;
    }
    return SyncFolderOf(target);
}

}  // namespace

void SetFileFaultHook(FileFaultHook hook) { faultHook = hook; }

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

// A rename keeps what the file is only for a file of one link whose owner and
// permissions the new file can take, in a folder that takes a new file and a
// rename; every other file is rewritten in place. Either way the file is
// synced, and after a rename its folder too.
uint16_t FileSaveWhole(const char* target, const void* bytes, uint16_t count)
{
    return FileSaveWholeBytes(target, bytes, count);
}

uint16_t FileSaveWholeBytes(const char* target, const void* bytes, size_t count)
{
    char resolved[PATH_MAX];
    target = SaveTarget(target, resolved);
    SizeSignalIgnored quiet;
    FileHandle file;
    uint16_t error = FileOpenReadWrite(target, &file);
    bool inPlace = false;
    if (error == ENOENT) return ReplaceByRename(target, nullptr, bytes, count, &inPlace);
    if (error != 0) return error;
    struct stat original;
    if (fstat(file, &original) != 0) {
        error = Errno();
        close(file);
        return error;
    }
    inPlace = original.st_nlink != 1;
    if (!inPlace) error = ReplaceByRename(target, &original, bytes, count, &inPlace);
    if (inPlace) {
        error = RewriteInPlace(file, original, bytes, count);
        uint16_t closed = FileClose(file);
        return error != 0 ? error : closed;
    }
    close(file);
    return error;
}
