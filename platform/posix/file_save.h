// The safe save beyond platform.h's FileSaveWhole: contents of any size, the
// mode of a file made new, and what a failed save left.
#ifndef ZUV_PLATFORM_POSIX_FILE_SAVE_H
#define ZUV_PLATFORM_POSIX_FILE_SAVE_H

#include <stddef.h>
#include <stdint.h>

#include <string>

// FileSaveWhole for a content of any size (an export larger than 64 KiB).
// A file made new gets newFileMode whatever the umask; by default 0666 less
// the umask, as any program's new file.
enum : int { kNewFileModeFromUmask = -1 };
uint16_t FileSaveWholeBytes(const char* target, const void* bytes, size_t count,
                            int newFileMode = kNewFileModeFromUmask);

// What the last FileSaveWhole that failed left under the file's name: the
// file as it was (or still none), the new content (only its folder could not
// be synced after the rename, so a power loss may still undo it), or neither
// for sure (a rewrite in place whose original could not be put back).
enum class FailedSaveLeft { Original, NewContent, Unknown };
FailedSaveLeft LastFailedSaveLeft();

// The end of a program's line about a failed save, after its reason: what the
// save left ("; the file is unchanged", ...); existed: whether the file was
// there before.
std::string FailedSaveLeftText(bool existed);

#endif
