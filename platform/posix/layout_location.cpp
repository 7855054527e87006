#include "layout_location.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../platform.h"

const char kLayoutInCurrentFolder[] = "ZUV.KBD";

namespace {

const char kConfigFolder[] = "/.config";
const char kUserLayout[] = "/zuv/ZUV.KBD";
// Far more than a layout; the copy is made in one write.
const size_t kLargestCopied = 65535;
// New folders as the XDG base directory rules ask: the user's alone.
const mode_t kNewFolderMode = 0700;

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

// The part of path before its last '/'.
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Every missing folder on the way to folder, made from the top down.
std::string MakeFolders(const std::string& folder)
{
    struct stat status;
    if (stat(folder.c_str(), &status) == 0) return S_ISDIR(status.st_mode) ? "" : folder + ": not a folder";
    if (folder != "/") {
        std::string above = MakeFolders(FolderOf(folder));
        if (!above.empty()) return above;
    }
    if (mkdir(folder.c_str(), kNewFolderMode) != 0 && errno != EEXIST) return folder + ": " + strerror(errno);
    return "";
}

}  // namespace

std::string UserLayoutPath()
{
    const char* config = getenv("XDG_CONFIG_HOME");
    if (Absolute(config)) return (WithoutEndSlash(config) == "/" ? "" : WithoutEndSlash(config)) + kUserLayout;
    std::string home = WithoutEndSlash(HomeFolder());
    if (home.empty()) return home;
    return (home == "/" ? "" : home) + kConfigFolder + kUserLayout;
}

std::string LayoutWhenNoneNamed()
{
    struct stat status;
    if (lstat(kLayoutInCurrentFolder, &status) == 0) return kLayoutInCurrentFolder;
    std::string user = UserLayoutPath();
    return user.empty() ? std::string(kLayoutInCurrentFolder) : user;
}

std::string InstalledLayoutPath()
{
    char program[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) return std::string(ZUV_LAYOUT_FROM_BIN);
    program[length] = 0;
    std::string folder = FolderOf(program);
    std::string rest = ZUV_LAYOUT_FROM_BIN;
    // bin/../share: the folder above, as the name is shown.
    while (rest.compare(0, 3, "../") == 0) {
        folder = FolderOf(folder);
        rest.erase(0, 3);
    }
    return (folder == "/" ? "" : folder) + "/" + rest;
}

std::string MakeUserLayout(const std::string& path, const std::string& from)
{
    int fd = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return from + ": " + strerror(errno);
    std::string bytes(kLargestCopied + 1, '\0');
    size_t got = 0;
    ssize_t n;
    while (got < bytes.size() && (n = read(fd, &bytes[got], bytes.size() - got)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::string why = from + ": " + strerror(errno);
            close(fd);
            return why;
        }
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (got > kLargestCopied) return from + ": far larger than a layout";
    std::string folders = MakeFolders(FolderOf(path));
    if (!folders.empty()) return folders;
    uint16_t error = FileSaveWhole(path.c_str(), bytes.data(), static_cast<uint16_t>(got));
    if (error == kFileIncomplete) error = ENOSPC;
    return error == 0 ? "" : path + ": " + strerror(error);
}
