// The state file kept while the driver counts: saved every so often and when
// it stops, so that a power cut takes at most the time since the last save.
#ifndef ZUV_LINUX_DRIVER_STATE_KEEPING_H
#define ZUV_LINUX_DRIVER_STATE_KEEPING_H

#include <stdint.h>

#include <string>

namespace zuv {

struct StateKeeping {
    std::string path;
    uint32_t everySeconds = 60;
    bool failing = false;  // the last save failed
};

// The object's state saved to the file. A failure is said on standard error
// when the save before it did not fail (not once a minute while a disk stays
// full), and the next save that works says so; the counting goes on either way.
bool KeepState(StateKeeping* keeping, const uint8_t* object);

}  // namespace zuv

#endif
