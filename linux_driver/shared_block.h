// The block in a POSIX shared memory object. Readers map it read-only; the
// driver keeps it mapped for writing until it takes it away again, and holds
// a lock on it all that time, by which everyone can tell that its driver lives.
#ifndef ZUV_LINUX_DRIVER_SHARED_BLOCK_H
#define ZUV_LINUX_DRIVER_SHARED_BLOCK_H

#include <stdint.h>
#include <sys/types.h>

namespace zuv {

struct SharedBlock {
    uint8_t* bytes = nullptr;  // kBlockImageBytes, or null
    int fd = -1;               // open and locked (flock) while the driver lives
    // Which object we made, so that we never take away one made after ours
    // was removed from outside.
    dev_t device = 0;
    ino_t inode = 0;
};

// A name shm_open takes: a slash and then a file name.
bool IsObjectName(const char* name);

// Makes the object (readable by everyone) holding image under a scratch name
// and only then gives it its name, so that no reader ever sees it half made.
// False with errno set when it cannot; EEXIST means the object is already
// there.
bool PublishBlock(const char* name, const uint8_t* image, SharedBlock* block);

// Removes the object if the name still stands for the one we made.
void WithdrawBlock(const char* name, SharedBlock* block);

enum RemoveOutcome { kRemoved, kDriverLives, kRemoveFailed };

// Removes an object whose driver has gone (killed outright, it leaves it);
// kDriverLives when its driver still holds it, kRemoveFailed with errno set
// when there is none or it cannot be removed.
RemoveOutcome RemoveObject(const char* name);

}  // namespace zuv

#endif
