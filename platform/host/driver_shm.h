// The ZUV driver on Linux publishes its statistics block in a POSIX shared
// memory object; the programs only ever read it.
#ifndef ZUV_PLATFORM_HOST_DRIVER_SHM_H
#define ZUV_PLATFORM_HOST_DRIVER_SHM_H

#include <stddef.h>
#include <stdint.h>

struct DriverView {
    const uint8_t* bytes;  // null when no block is open
    size_t size;
};

// Maps the object read-only. False, with view empty, when it is missing,
// unreadable or shorter than minimumBytes. An open view is closed first.
bool OpenDriverView(const char* name, size_t minimumBytes, DriverView* view);
void CloseDriverView(DriverView* view);

// The byte at offset; 0 past the end of the object.
uint8_t DriverViewByte(const DriverView& view, uint16_t offset);

#endif
