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
// missing or unreadable, is not a plain object (a FIFO, a device, a folder),
// is shorter than minimumBytes, or is trusted by none of these: its owner is
// root or the user running the program, or its group is trustedGroup (whose
// members alone can give it that group). Anyone may create objects in the
// shared namespace. An open view is closed first.
bool OpenDriverView(const char* name, size_t minimumBytes, const char* trustedGroup, DriverView* view);
void CloseDriverView(DriverView* view);

// The byte at offset as the object holds it now; 0 past its end, also when
// it has shrunk since it was opened.
uint8_t DriverViewByte(const DriverView& view, uint16_t offset);

// The object the programs read: ZUV_DRIVER_OBJECT when it is set and not
// empty (as zuvdrv --name), else the driver's own name.
const char* DriverObjectName();

#endif
