// The safe save: a file's whole content replaced so that a failure leaves
// the file as it was.
#include "file_save.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "../platform.h"
#include "file_attributes.h"
#include "file_faults.h"
#include "file_transfer.h"
#include "scratch_at_signal.h"

namespace {

FailedSaveLeft LastFailureLeft = FailedSaveLeft::Original;

// Symbolic links followed one after the other before the save gives up, as
// the system itself does (its own limit for a path).
const int kMostLinks = 40;

// The part of path before its last '/', with the '/' ("" for none).
std::string FolderPart(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a save must replace: a layout reached through symbolic links is
// written where they lead, to a file not made yet included, and the links
// stay.
uint16_t SaveTarget(const char* name, std::string* target)
{
    *target = name;
    for (int links = 0;; ++links) {
        struct stat status;
        if (lstat(target->c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return 0;
        if (links == kMostLinks) return ELOOP;
        char points[PATH_MAX];
        ssize_t length = readlink(target->c_str(), points, sizeof points - 1);
        if (length < 0) return Errno();
        points[length] = 0;
        *target = points[0] == '/' ? std::string(points) : FolderPart(*target) + points;
        if (target->size() >= PATH_MAX) return ENAMETOOLONG;
    }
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

// A sync that finds no room for what was written (delayed allocation) is a
// full disk too.
uint16_t Sync(int fd)
{
    uint16_t error = FileFault(FileOperation::Sync);
    if (error == 0 && fsync(fd) != 0) error = Errno();
    return OutOfRoom(error) ? static_cast<uint16_t>(kFileIncomplete) : error;
}

// The folder holding path, synced so that a rename in it outlives a power loss.
uint16_t SyncFolderOf(const std::string& path)
{
    std::string folder = FolderPart(path);
    if (folder.empty()) folder = ".";
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

// The original bytes back in place after a failed rewrite; false when they
// could not all be put back.
bool WriteBack(int fd, const std::string& original)
{
    if (WriteAt(fd, original.data(), original.size(), 0) != 0) return false;
    if (ftruncate(fd, static_cast<off_t>(original.size())) != 0) return false;
    fsync(fd);
    return true;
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
    if (error != 0 && !WriteBack(fd, original)) LastFailureLeft = FailedSaveLeft::Unknown;
    return error;
}

// A scratch name beside target for mkostemp: target's own name, cut where
// the folder's limit for a name needs it, then ".XXXXXX".
uint16_t ScratchTemplate(const std::string& target, std::string* scratch)
{
    const char kSuffix[] = ".XXXXXX";
    const size_t kSuffixLength = sizeof kSuffix - 1;
    std::string folder = FolderPart(target);
    long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0 || limit > NAME_MAX) limit = NAME_MAX;
    std::string name = target.substr(folder.size());
    size_t keep = name.size();
    if (keep + kSuffixLength > static_cast<size_t>(limit)) {
        keep = static_cast<size_t>(limit) - kSuffixLength;
        // Not in the middle of a UTF-8 character, which would show as garbage.
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    }
    *scratch = folder + name.substr(0, keep) + kSuffix;
    return scratch->size() >= PATH_MAX ? ENAMETOOLONG : 0;
}

// Makes the scratch file fd what the original (open as originalFd) is: its
// owner, group, extended attributes and permissions. 0, or why it cannot be.
uint16_t TakeWhatTheFileIs(int fd, int originalFd, const struct stat& original)
{
    uint16_t error = 0;
    struct stat made;
    if (fstat(fd, &made) == 0 && (made.st_uid != original.st_uid || made.st_gid != original.st_gid))
        if (fchown(fd, original.st_uid, original.st_gid) != 0) error = Errno();
    // The access control list before the mode, which sets its mask again.
    if (error == 0) error = CopyAttributes(originalFd, fd);
    if (error == 0 && fchmod(fd, original.st_mode & 07777) != 0) error = Errno();
    // A mode bit the system may drop quietly (set-group-ID) is checked too.
    if (error == 0 && (fstat(fd, &made) != 0 || made.st_uid != original.st_uid || made.st_gid != original.st_gid ||
                       (made.st_mode & 07777) != (original.st_mode & 07777)))
        error = EPERM;
    return error;
}

// The new content in a scratch file beside target, which then takes target's
// place. Only when the scratch file can be what target is (original, open
// as originalFd; null for a new file): otherwise, and when the folder takes
// no new file, no rename or not the new bytes, *inPlace says to rewrite
// target itself. Target is untouched unless the rename has happened. A new
// file gets newFileMode (as FileSaveWholeBytes takes it).
uint16_t ReplaceByRename(const std::string& target, int originalFd, const struct stat* original, const void* bytes,
                         size_t count, int newFileMode, bool* inPlace)
{
    *inPlace = false;
    std::string scratch;
    uint16_t error = ScratchTemplate(target, &scratch);
    if (error == 0) error = FileFault(FileOperation::Create);
    ScratchGuard guard;
    int fd = -1;
    if (error == 0) {
        fd = guard.Make(&scratch[0]);
        if (fd < 0) error = Errno();
    }
    if (error != 0) {
        *inPlace = original != nullptr;
        return error;
    }
    if (original != nullptr) {
        error = TakeWhatTheFileIs(fd, originalFd, *original);
        if (error != 0) {
            close(fd);
            guard.Remove();
            *inPlace = true;
            return error;
        }
    } else {
        mode_t mode = static_cast<mode_t>(newFileMode);
        if (newFileMode == kNewFileModeFromUmask) {
            mode_t mask = umask(0);
            umask(mask);
            mode = 0666 & ~mask;
        }
        if (fchmod(fd, mode) != 0) error = Errno();
    }
    if (error == 0) error = WriteAt(fd, bytes, count, 0);
    if (error == 0) error = Sync(fd);
    uint16_t closed = FileClose(static_cast<FileHandle>(fd));
    if (error == 0) error = closed;
    // No room for the new bytes beside the old: the old ones make room.
    if (error == kFileIncomplete) *inPlace = original != nullptr;
    if (error == 0) {
        error = FileFault(FileOperation::Replace);
        if (error == 0 && guard.Rename(target.c_str()) != 0) error = Errno();
        *inPlace = error != 0 && original != nullptr;
    }
    if (error != 0) {
        guard.Remove();
        return error;
    }
    error = SyncFolderOf(target);
    if (error != 0) LastFailureLeft = FailedSaveLeft::NewContent;
    return error;
}

}  // namespace

FailedSaveLeft LastFailedSaveLeft() { return LastFailureLeft; }

std::string FailedSaveLeftText(bool existed)
{
    switch (LastFailureLeft) {
    case FailedSaveLeft::NewContent:
        return "; the file has its new content, but its folder could not be synced, so a power loss may undo it";
    case FailedSaveLeft::Unknown:
        return "; the file may be damaged: its old bytes could not all be put back";
    case FailedSaveLeft::Original:
        break;
    }
    return existed ? "; the file is unchanged" : "; no file was made";
}

uint16_t FileSaveWhole(const char* name, const void* bytes, uint16_t count)
{
    return FileSaveWholeBytes(name, bytes, count);
}

// A rename keeps what the file is only for a file of one link whose owner,
// permissions and extended attributes the new file can take, in a folder
// that takes a new file, its bytes and a rename; every other file is
// rewritten in place. Either way the file is synced, and after a rename its
// folder too.
uint16_t FileSaveWholeBytes(const char* name, const void* bytes, size_t count, int newFileMode)
{
    LastFailureLeft = FailedSaveLeft::Original;
    std::string target;
    uint16_t error = SaveTarget(name, &target);
    if (error != 0) return error;
    SizeSignalIgnored quiet;
    FileHandle file;
    error = FileOpenReadWrite(target.c_str(), &file);
    bool inPlace = false;
    if (error == ENOENT) return ReplaceByRename(target, -1, nullptr, bytes, count, newFileMode, &inPlace);
    if (error != 0) return error;
    struct stat original;
    if (fstat(file, &original) != 0) {
        error = Errno();
        close(file);
        return error;
    }
    inPlace = original.st_nlink != 1;
    if (!inPlace) error = ReplaceByRename(target, file, &original, bytes, count, newFileMode, &inPlace);
    if (inPlace) {
        error = RewriteInPlace(file, original, bytes, count);
        uint16_t closed = FileClose(file);
        return error != 0 ? error : closed;
    }
    close(file);
    return error;
}
