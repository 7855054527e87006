#include "driver_shm.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool TrustedOwner(uid_t owner) { return owner == 0 || owner == geteuid(); }

}  // namespace

bool OpenDriverView(const char* name, size_t minimumBytes, DriverView* view)
{
    CloseDriverView(view);
    // Without blocking: a FIFO put in the object's place would wait for a
    // writer forever.
    int fd = shm_open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) return false;
    struct stat status;
    bool usable = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
                  static_cast<size_t>(status.st_size) >= minimumBytes && TrustedOwner(status.st_uid);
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
