#include "shared_block.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "block_image.h"
#include "platform/driver_block.h"

namespace zuv {

namespace {

// Written by the driver, read by every user's programs.
const mode_t kObjectMode = 0644;
const mode_t kScratchMode = 0600;
// Where the C library keeps the objects, each a file named as the object
// without its slash.
const char kObjectFolder[] = "/dev/shm";
// The object is made under this name and the process number; short, so that
// every name the driver takes leaves room for it.
const char kScratchPrefix[] = "/.zuvdrv-";

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The object that fd holds is still the one name stands for.
bool NameStandsFor(const char* name, int fd)
{
    struct stat ours, named;
    std::string path = std::string(kObjectFolder) + name;
    return fstat(fd, &ours) == 0 && lstat(path.c_str(), &named) == 0 && SameFile(ours, named);
}

// Run by a member of the trusted group rather than by root, the driver gives
// the object that group, by which other users' readers know it for the
// driver's. False when it does not: for root's object, or anyone else's, which
// stays for its owner and root.
bool GiveTrustedGroup(int fd)
{
    if (geteuid() == 0) return false;
    struct group* group = getgrnam(kDriverObjectGroup);
    return group != nullptr && fchown(fd, static_cast<uid_t>(-1), group->gr_gid) == 0;
}

// Fills a new, locked scratch object; its descriptor, or -1 with errno set.
int MakeScratch(const char* scratch, const uint8_t* image, uint8_t** bytes)
{
    shm_unlink(scratch);  // one left by a killed driver of the same process number
    // Private until locked: nobody else can take the lock first.
    int fd = shm_open(scratch, O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, kScratchMode);
    if (fd < 0) return -1;
    GiveTrustedGroup(fd);
    void* mapped = MAP_FAILED;
    // Then readable by everyone, whatever the umask.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fchmod(fd, kObjectMode) == 0 && ftruncate(fd, kBlockImageBytes) == 0) {
        mapped = mmap(nullptr, kBlockImageBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    if (mapped == MAP_FAILED) {
        int error = errno;
        close(fd);
        shm_unlink(scratch);
        errno = error;
        return -1;
    }
    *bytes = static_cast<uint8_t*>(mapped);
    memcpy(*bytes, image, kBlockImageBytes);
    return fd;
}

}  // namespace

bool IsObjectName(const char* name)
{
    return name[0] == '/' && name[1] != 0 && strchr(name + 1, '/') == nullptr && strlen(name + 1) <= NAME_MAX;
}

bool PublishBlock(const char* name, const uint8_t* image, SharedBlock* block)
{
    *block = SharedBlock();
    if (!IsObjectName(name)) {
        errno = EINVAL;
        return false;
    }
    std::string scratch = std::string(kScratchPrefix) + std::to_string(getpid());
    uint8_t* bytes = nullptr;
    int fd = MakeScratch(scratch.c_str(), image, &bytes);
    if (fd < 0) return false;
    // A link, unlike a rename, never replaces an object that is there.
    std::string from = std::string(kObjectFolder) + scratch;
    std::string to = std::string(kObjectFolder) + name;
    int linked = link(from.c_str(), to.c_str());
    int error = errno;
    shm_unlink(scratch.c_str());
    struct stat status;
    if (linked != 0 || fstat(fd, &status) != 0) {
        if (linked == 0) unlink(to.c_str());
        munmap(bytes, kBlockImageBytes);
        close(fd);
        errno = linked != 0 ? error : errno;
        return false;
    }
    block->bytes = bytes;
    block->fd = fd;
    block->device = status.st_dev;
    block->inode = status.st_ino;
    return true;
}

void WithdrawBlock(const char* name, SharedBlock* block)
{
    if (block->bytes == nullptr) return;
    munmap(block->bytes, kBlockImageBytes);
    block->bytes = nullptr;
    // Still locked: no --remove and no other driver comes in between.
    if (NameStandsFor(name, block->fd)) shm_unlink(name);
    close(block->fd);
    block->fd = -1;
}

RemoveOutcome RemoveObject(const char* name)
{
    // Without blocking: a FIFO put in the object's place would wait for a writer.
    int fd = shm_open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) return kRemoveFailed;
    RemoveOutcome outcome = kRemoveFailed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        outcome = errno == EWOULDBLOCK ? kDriverLives : kRemoveFailed;
    } else if (!NameStandsFor(name, fd)) {
        errno = ENOENT;  // removed meanwhile; what stands there now was not looked at
    } else if (shm_unlink(name) == 0) {
        outcome = kRemoved;
    }
    int error = errno;
    close(fd);
    errno = error;
    return outcome;
}

}  // namespace zuv
