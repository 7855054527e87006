// Where the terminal programs keep files of their own, out of the user's
// folders.
#ifndef ZUV_PLATFORM_HOST_PRIVATE_FOLDER_H
#define ZUV_PLATFORM_HOST_PRIVATE_FOLDER_H

#include <stddef.h>

#include <string>

// The longest file name the programs' strings hold.
enum : size_t { kLongestOwnPlace = 255 };

// The folder for a new file whose name within it takes nameBytes:
// runtimeDir ($XDG_RUNTIME_DIR) when it is a private folder of the user's
// (an absolute name, a folder itself and no symbolic link, owned by the
// effective user, closed to everyone else, writable), else tmpDir ($TMPDIR)
// when it is an absolute name of a folder, else /tmp. A folder whose name
// leaves no room for the file's within kLongestOwnPlace is passed over.
// Either may be null (unset).
std::string PrivateFolder(const char* runtimeDir, const char* tmpDir, size_t nameBytes);

#endif
