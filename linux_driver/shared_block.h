// The block in a POSIX shared memory object. Readers map it read-only; the
// driver keeps it mapped for writing until it takes it away again.
#ifndef ZUV_LINUX_DRIVER_SHARED_BLOCK_H
#define ZUV_LINUX_DRIVER_SHARED_BLOCK_H

#include <stdint.h>
#include <sys/types.h>

struct SharedBlock {
    uint8_t* bytes;  // kBlockImageBytes, or null
    // Which object we made, so that we never take away one made after ours
    // was removed from outside.
    dev_t device;
    ino_t inode;
};

// Creates the object (readable by everyone) holding image. False with errno
// set when it cannot; EEXIST means the object is already there.
bool PublishBlock(const char* name, const uint8_t* image, SharedBlock* block);

// Removes the object if the name still stands for the one we made.
void WithdrawBlock(const char* name, SharedBlock* block);

// Removes the object whoever made it. False with errno set when it cannot.
bool RemoveObject(const char* name);

#endif
