// The extended attributes of a file (its access control list among them,
// system.posix_acl_access) given to the file that is to take its place.
#ifndef ZUV_PLATFORM_POSIX_FILE_ATTRIBUTES_H
#define ZUV_PLATFORM_POSIX_FILE_ATTRIBUTES_H

#include <stdint.h>

// Makes to's attributes exactly from's: those from has are set, those only
// to has (inherited from the folder's default list) removed. 0, or the error
// that keeps them from being the same.
uint16_t CopyAttributes(int from, int to);

#endif
