#include "layout_location.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../platform.h"
#include "folders.h"

const char kLayoutInCurrentFolder[] = "ZUV.KBD";

namespace {

const char kUserLayoutFolder[] = "zuv";
const char kUserLayoutName[] = "/ZUV.KBD";
// Far more than a layout; the copy is made in one write.
const size_t kLargestCopied = 65535;
// New folders as the XDG base directory rules ask: the user's alone.
const mode_t kNewFolderMode = 0700;

}  // namespace

std::string UserLayoutPath()
{
    std::string folder = UserConfigFolder(kUserLayoutFolder);
    return folder.empty() ? folder : folder + kUserLayoutName;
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
    return PathInFolder(folder, rest);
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
    std::string where;
    uint16_t made = MakeFolders(FolderOf(path), kNewFolderMode, &where);
    if (made != 0) return where + ": " + (made == ENOTDIR ? "not a folder" : strerror(made));
    uint16_t error = FileSaveWhole(path.c_str(), bytes.data(), static_cast<uint16_t>(got));
    if (error == kFileIncomplete) error = ENOSPC;
    return error == 0 ? "" : path + ": " + strerror(error);
}
