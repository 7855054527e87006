#include "keymap/install_folders.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "keymap/characters.h"
#include "keymap/exit_codes.h"
#include "keymap/layout_access.h"
#include "platform/posix/folders.h"

namespace zuv {

namespace {

// A --system install's folders are read by every user's programs.
const mode_t kFolderMode = 0755;
const char kRecordLine[] = "// made by zuvkeymap install: ";

// Bytes of a name that could end or garble the comment line as \xNN.
std::string Escaped(const std::string& name)
{
    std::string out;
    for (unsigned char c : name) {
        if (c < 0x20 || c >= 0x7F || c == '\\') out += "\\x" + HexByte(c);
        else out += static_cast<char>(c);
    }
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The name back, or "" for a line that is no record.
std::string Unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (text.compare(i, 2, "\\x") != 0 || i + 3 >= text.size() + 0 || HexValue(text[i + 2]) < 0 ||
            HexValue(text[i + 3]) < 0)
            return "";
        out += static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]));
        i += 3;
    }
    return out;
}

bool SameFolder(int fd, const std::string& folder)
{
    struct stat held, now;
    return fstat(fd, &held) == 0 && stat(folder.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
           held.st_ino == now.st_ino;
}

}  // namespace

std::string MakeFoldersOpen(const std::string& folder, std::vector<std::string>* made, int* error)
{
    *error = 0;
    struct stat status;
    if (stat(folder.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return "";
        *error = ENOTDIR;
        return folder + ": not a folder";
    }
    if (folder != "/") {
        std::string fault = MakeFoldersOpen(FolderOf(folder), made, error);
        if (!fault.empty()) return fault;
    }
    if (mkdir(folder.c_str(), kFolderMode) != 0) {
        *error = errno;
        if (errno == EEXIST && stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return "";
        return folder + ": cannot make the folder: " + strerror(*error);
    }
    made->push_back(folder);
    // The umask took its bits from mkdir's mode; the folder is ours to set.
    if (chmod(folder.c_str(), kFolderMode) != 0) return folder + ": cannot set the folder's mode: " + strerror(errno);
    return "";
}

void RemoveEmptyFolders(const std::vector<std::string>& made, std::vector<std::string>* removed)
{
    // A folder's path begins with its parent's, so in falling order every
    // folder comes before the one it lies in (the record holds them in the
    // order the installs made them).
    std::vector<std::string> deepestFirst = made;
    std::sort(deepestFirst.begin(), deepestFirst.end(), std::greater<std::string>());
    deepestFirst.erase(std::unique(deepestFirst.begin(), deepestFirst.end()), deepestFirst.end());
    for (const std::string& folder : deepestFirst)
        if (rmdir(folder.c_str()) == 0) removed->push_back(folder);
}

int LockFolder(const std::string& folder, bool make, std::vector<std::string>* made)
{
    for (;;) {
        if (make) {
            int error;
            std::string fault = MakeFoldersOpen(folder, made, &error);
            // A folder above taken away by an uninstall in the meantime.
            if (error == ENOENT) continue;
            if (!fault.empty()) Fail(error == ENOTDIR ? kExitNotOurs : kExitIoFailed, fault);
        }
        int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT && !make) return -1;
            if (errno == ENOENT) continue;
            Fail(errno == ENOTDIR ? kExitNotOurs : kExitIoFailed,
                 folder + ": cannot open the folder: " + strerror(errno));
        }
        while (flock(fd, LOCK_EX) != 0)
            if (errno != EINTR) Fail(kExitIoFailed, folder + ": cannot lock the folder: " + strerror(errno));
        if (SameFolder(fd, folder)) return fd;
        // Taken away (by an uninstall) while this one waited.
        close(fd);
    }
}

std::string MadeFoldersRecord(const std::vector<std::string>& made)
{
    std::string out;
    for (const std::string& folder : made) out += kRecordLine + Escaped(folder) + "\n";
    return out;
}

std::vector<std::string> RecordedFolders(const std::string& symbols)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < symbols.size()) {
        size_t end = symbols.find('\n', at);
        if (end == std::string::npos) end = symbols.size();
        std::string line = symbols.substr(at, end - at);
        if (line.compare(0, sizeof kRecordLine - 1, kRecordLine) == 0) {
            std::string folder = Unescaped(line.substr(sizeof kRecordLine - 1));
            if (!folder.empty() && folder[0] == '/') out.push_back(folder);
        }
        at = end + 1;
    }
    return out;
}

}  // namespace zuv
