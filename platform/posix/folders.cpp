#include "folders.h"

#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kConfigFolder[] = ".config";

bool Absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// path without the '/' it may end in ("/" stays).
std::string WithoutEndSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string HomeFolder()
{
    const char* home = getenv("HOME");
    if (Absolute(home)) return home;
    struct passwd* entry = getpwuid(getuid());
    if (entry != nullptr && Absolute(entry->pw_dir)) return entry->pw_dir;
    return std::string();
}

}  // namespace

std::string UserConfigFolder(const char* name)
{
    const char* config = getenv("XDG_CONFIG_HOME");
    if (Absolute(config)) return PathInFolder(WithoutEndSlash(config), name);
    std::string home = WithoutEndSlash(HomeFolder());
    if (home.empty()) return home;
    return PathInFolder(PathInFolder(home, kConfigFolder), name);
}

std::string PathInFolder(const std::string& folder, const std::string& name)
{
    return (folder == "/" ? "" : folder) + "/" + name;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

uint16_t MakeFolders(const std::string& folder, mode_t mode, std::string* where)
{
    *where = folder;
    struct stat status;
    if (stat(folder.c_str(), &status) == 0) return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    if (folder != "/") {
        uint16_t error = MakeFolders(FolderOf(folder), mode, where);
        if (error != 0) return error;
        *where = folder;
    }
    if (mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) return static_cast<uint16_t>(errno);
    return 0;
}
