#include "block_image.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zuv {

void SetStartTicks(uint8_t* block, uint32_t ticks)
{
    block[kStartTicksLowOffset] = static_cast<uint8_t>(ticks);
    block[kStartTicksLowOffset + 1] = static_cast<uint8_t>(ticks >> 8);
    block[kStartTicksHighOffset] = static_cast<uint8_t>(ticks >> 16);
}

bool LoadBlockImage(const char* path, uint8_t* block, std::string* problem)
{
    memset(block, 0, kBlockImageBytes);
    // Without blocking: opening a FIFO would wait for a writer.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *problem = std::string(path) + ": " + strerror(errno);
        return false;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        *problem = std::string(path) + ": not a regular file (a saved block is one)";
        close(fd);
        return false;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        *problem = std::string(path) + ": " + strerror(errno);
        close(fd);
        return false;
    }
    // A short image is fine: the counters it leaves out are zero.
    bool failed = fread(block, 1, kBlockImageBytes, file) < kBlockImageBytes && ferror(file) != 0;
    bool tooLong = !failed && fgetc(file) != EOF;
    fclose(file);
    if (failed) {
        *problem = std::string(path) + ": cannot be read";
    } else if (tooLong) {
        *problem = std::string(path) + ": longer than a block (" + std::to_string(kBlockImageBytes) + " bytes)";
    }
    if (failed || tooLong) {
        memset(block, 0, kBlockImageBytes);
        return false;
    }
    return true;
}

}  // namespace zuv
