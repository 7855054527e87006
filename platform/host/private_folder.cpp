#include "private_folder.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Fits(const char* folder, size_t nameBytes)
{
    return folder[0] == '/' && strlen(folder) + 1 + nameBytes <= kLongestOwnPlace;
}

// What XDG's base directory rules ask of $XDG_RUNTIME_DIR, checked rather
// than trusted: a file made there is out of everyone else's reach.
bool IsPrivateFolder(const char* folder)
{
    struct stat status;
    return lstat(folder, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0 && faccessat(AT_FDCWD, folder, W_OK | X_OK, AT_EACCESS) == 0;
}

// As the C library's own temporary names take $TMPDIR.
bool IsFolder(const char* folder)
{
    struct stat status;
    return stat(folder, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string PrivateFolder(const char* runtimeDir, const char* tmpDir, size_t nameBytes)
{
    if (runtimeDir != nullptr && Fits(runtimeDir, nameBytes) && IsPrivateFolder(runtimeDir)) return runtimeDir;
    if (tmpDir != nullptr && Fits(tmpDir, nameBytes) && IsFolder(tmpDir)) return tmpDir;
    return "/tmp";
}
