#include "driver_shm.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../driver_block.h"

namespace {

const char kObjectNameVariable[] = "ZUV_DRIVER_OBJECT";

bool Trusted(const struct stat& status, const char* trustedGroup)
{
    if (status.st_uid == 0 || status.st_uid == geteuid()) return true;
    struct group* group = getgrnam(trustedGroup);
    return group != nullptr && status.st_gid == group->gr_gid;
}

}  // namespace

const char* DriverObjectName()
{
    const char* named = getenv(kObjectNameVariable);
    return named != nullptr && *named != 0 ? named : kDriverObjectName;
}

bool OpenDriverView(const char* name, size_t minimumBytes, const char* trustedGroup, DriverView* view)
{
    CloseDriverView(view);
    // Without blocking: a FIFO put in the object's place would wait for a
    // writer forever.
    int fd = shm_open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) return false;
    struct stat status;
    bool usable = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
                  static_cast<size_t>(status.st_size) >= minimumBytes && Trusted(status, trustedGroup);
    if (!usable) {
        close(fd);
        return false;
    }
    view->fd = fd;
    return true;
}

void CloseDriverView(DriverView* view)
{
    if (view->fd >= 0) close(view->fd);
    view->fd = -1;
}

uint8_t DriverViewByte(const DriverView& view, uint16_t offset)
{
    // Read, not mapped: a mapping of an object cut shorter meanwhile ends the
    // process with SIGBUS, a read past its end just finds nothing.
    uint8_t byte = 0;
    if (view.fd < 0) return 0;
    ssize_t n;
    do {
        n = pread(view.fd, &byte, 1, offset);
    } while (n < 0 && errno == EINTR);
    return n == 1 ? byte : 0;
}
