// The ZUV driver on Linux publishes its statistics block in a POSIX shared
// memory object; the programs only ever read it.
#ifndef ZUV_PLATFORM_HOST_DRIVER_SHM_H
#define ZUV_PLATFORM_HOST_DRIVER_SHM_H

#include <stddef.h>
#include <stdint.h>

struct DriverView {
    int fd = -1;  // opened for reading only; -1 when no block is open
};

// Opens the object for reading. False, with the view closed, when it is
// missing or unreadable, is not a plain object (a FIFO, a device), is
// shorter than minimumBytes, or belongs to someone other than root and the
// user running the program: anyone may create objects in the shared
// namespace, and only those two are trusted to publish the block. An open
// view is closed first.
bool OpenDriverView(const char* name, size_t minimumBytes, DriverView* view);
void CloseDriverView(DriverView* view);

// The byte at offset as the object holds it now; 0 past its end, also when
// it has shrunk since it was opened.
uint8_t DriverViewByte(const DriverView& view, uint16_t offset);

#endif
