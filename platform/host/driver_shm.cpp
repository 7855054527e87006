#include "driver_shm.h"

#include "../driver_block.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

// No offset the programs can form reaches further.
const size_t kLargestView = 0x10000;

}  // namespace

bool OpenDriverView(const char* name, size_t minimumBytes, DriverView* view)
{
    CloseDriverView(view);
    int fd = shm_open(name, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    struct stat status;
    bool usable = fstat(fd, &status) == 0 && status.st_size >= 0 &&
                  static_cast<size_t>(status.st_size) >= minimumBytes && status.st_size > 0;
    if (usable) {
        size_t size = static_cast<size_t>(status.st_size);
        if (size > kLargestView) size = kLargestView;
        void* block = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        if (block != MAP_FAILED) {
            view->bytes = static_cast<const uint8_t*>(block);
            view->size = size;
        }
    }
    close(fd);
    return view->bytes != nullptr;
}

void CloseDriverView(DriverView* view)
{
    if (view->bytes != nullptr) munmap(const_cast<uint8_t*>(view->bytes), view->size);
    view->bytes = nullptr;
    view->size = 0;
}

uint8_t DriverViewByte(const DriverView& view, uint16_t offset)
{
    return offset < view.size ? view.bytes[offset] : 0;
}
