#include "shared_block.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "block_image.h"

namespace {

// Written by the driver, read by every user's programs.
const mode_t kObjectMode = 0644;

}  // namespace

bool PublishBlock(const char* name, const uint8_t* image, SharedBlock* block)
{
    block->bytes = nullptr;
    int fd = shm_open(name, O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, kObjectMode);
    if (fd < 0) return false;
    struct stat status;
    void* mapped = MAP_FAILED;
    // The mode is set again because shm_open applies the umask.
    if (fchmod(fd, kObjectMode) == 0 && ftruncate(fd, kBlockImageBytes) == 0 && fstat(fd, &status) == 0) {
        mapped = mmap(nullptr, kBlockImageBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    int error = errno;
    close(fd);
    if (mapped == MAP_FAILED) {
        shm_unlink(name);
        errno = error;
        return false;
    }
    block->bytes = static_cast<uint8_t*>(mapped);
    block->device = status.st_dev;
    block->inode = status.st_ino;
    memcpy(block->bytes, image, kBlockImageBytes);
    return true;
}

void WithdrawBlock(const char* name, SharedBlock* block)
{
    if (block->bytes == nullptr) return;
    munmap(block->bytes, kBlockImageBytes);
    block->bytes = nullptr;
    int fd = shm_open(name, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return;
    struct stat status;
    bool ours = fstat(fd, &status) == 0 && status.st_dev == block->device && status.st_ino == block->inode;
    close(fd);
    if (ours) shm_unlink(name);
}

bool RemoveObject(const char* name) { return shm_unlink(name) == 0; }
