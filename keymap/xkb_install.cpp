#include "keymap/xkb_install.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "keymap/exit_codes.h"
#include "keymap/layout_access.h"
#include "keymap/xkb_export.h"
#include "keymap/xkb_registry.h"

namespace zuv {

namespace {

const char kSymbolsFile[] = "/symbols/zuv";
const char kRegistryFile[] = "/rules/evdev.xml";
const char kSystemFolder[] = "/etc/xkb";
const mode_t kFolderMode = 0755;
const mode_t kFileMode = 0644;
// The system's own registry is some hundred kilobytes; a device or an
// endless file must not fill the memory.
const off_t kMaxRegistryBytes = 16 << 20;

std::string Reason()
{
    return strerror(errno);
}

// An absolute path from the environment, or empty.
std::string AbsoluteSetting(const char* name)
{
    const char* value = getenv(name);
    return value != nullptr && value[0] == '/' ? value : "";
}

// The file's text, or false when there is no file.
bool ReadIfThere(const std::string& path, std::string* text)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        Fail(kExitIoFailed, path + ": cannot open: " + Reason());
    }
    struct stat status;
    if (fstat(fd, &status) != 0) Fail(kExitIoFailed, path + ": cannot read: " + Reason());
    if (!S_ISREG(status.st_mode)) Fail(kExitNotOurs, path + ": not a regular file; left alone");
    if (status.st_size > kMaxRegistryBytes) Fail(kExitNotOurs, path + ": larger than 16 MiB; left alone");
    text->clear();
    char buffer[65536];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text->append(buffer, static_cast<size_t>(got));
    if (got < 0) Fail(kExitIoFailed, path + ": cannot read: " + Reason());
    close(fd);
    return true;
}

bool IsOurSymbols(const std::string& text)
{
    return text.compare(0, strlen(kXkbSymbolsMark), kXkbSymbolsMark) == 0;
}

void MakeFolders(const std::string& path)
{
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), kFolderMode) == 0) continue;
        if (errno != EEXIST) Fail(kExitIoFailed, part + ": cannot make the folder: " + Reason());
        struct stat status;
        if (stat(part.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            Fail(kExitNotOurs, part + ": not a folder");
    }
}

[[noreturn]] void WriteFailed(const std::string& path, const std::string& scratch, const std::string& reason)
{
    if (!scratch.empty()) unlink(scratch.c_str());
    Fail(kExitIoFailed, path + ": cannot write: " + reason + "; the file is unchanged");
}

// The new text beside the file, synced, then renamed over it, and the folder
// synced: the file is the old one or the new one, never a part. A symbolic
// link is written through, and a file keeps its mode and owner.
void WriteBeside(const std::string& path, const std::string& text)
{
    std::string target = path;
    struct stat status;
    bool exists = lstat(path.c_str(), &status) == 0;
    if (exists && S_ISLNK(status.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved) == nullptr) WriteFailed(path, "", "a symbolic link to nothing");
        target = resolved;
        exists = stat(target.c_str(), &status) == 0;
    }
    std::string folder = target.substr(0, target.rfind('/'));
    if (folder.empty()) folder = "/";
    std::string scratch = folder + "/.zuvkeymap-XXXXXX";
    int fd = mkostemp(&scratch[0], O_CLOEXEC);
    if (fd < 0) WriteFailed(path, "", Reason());
    for (size_t done = 0; done < text.size();) {
        ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) WriteFailed(path, scratch, put < 0 ? Reason() : "no room");
        done += static_cast<size_t>(put);
    }
    if (fchmod(fd, exists ? status.st_mode & 07777 : kFileMode) != 0) WriteFailed(path, scratch, Reason());
    if (exists && geteuid() == 0 && fchown(fd, status.st_uid, status.st_gid) != 0)
        WriteFailed(path, scratch, Reason());
    if (fsync(fd) != 0 || close(fd) != 0) WriteFailed(path, scratch, Reason());
    if (rename(scratch.c_str(), target.c_str()) != 0) WriteFailed(path, scratch, Reason());
    int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool synced = folderFd >= 0 && fsync(folderFd) == 0;
    if (folderFd >= 0) close(folderFd);
    if (!synced) Fail(kExitIoFailed, path + ": written, but its folder cannot be synced: " + Reason());
}

// Signals that end the program wait until the scratch file is renamed, so
// that none is left behind.
void WriteWhole(const std::string& path, const std::string& text)
{
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&ending, signal);
    sigprocmask(SIG_BLOCK, &ending, &before);
    WriteBeside(path, text);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void Said(const char* what, const std::string& path)
{
    printf("%s %s\n", what, path.c_str());
}

}  // namespace

std::string XkbInstallFolder(bool everyUser)
{
    if (everyUser) {
        std::string extra = AbsoluteSetting("XKB_CONFIG_EXTRA_PATH");
        return extra.empty() ? kSystemFolder : extra;
    }
    std::string config = AbsoluteSetting("XDG_CONFIG_HOME");
    if (!config.empty()) return config + "/xkb";
    std::string home = AbsoluteSetting("HOME");
    if (home.empty()) Fail(kExitIoFailed, "no folder to install into: HOME is not set (or not a full path)");
    return home + "/.config/xkb";
}

int InstallXkbLayout(const std::string& folder, const std::string& symbols)
{
    std::string symbolsPath = folder + kSymbolsFile;
    std::string registryPath = folder + kRegistryFile;
    std::string old;
    if (ReadIfThere(symbolsPath, &old) && !IsOurSymbols(old))
        Fail(kExitNotOurs, symbolsPath + ": not written by zuvkeymap; left alone (take it away to install)");
    std::string registry;
    bool hadRegistry = ReadIfThere(registryPath, &registry);
    std::string merged;
    if (!WithRegistryEntry(hadRegistry ? registry : "", &merged))
        Fail(kExitNotOurs, registryPath + ": no XKB rules registry (no xkbConfigRegistry element); left alone");
    MakeFolders(folder + "/symbols");
    MakeFolders(folder + "/rules");
    WriteWhole(symbolsPath, symbols);
    Said("written:", symbolsPath);
    if (!hadRegistry || merged != registry) {
        WriteWhole(registryPath, merged);
        Said(hadRegistry ? "changed:" : "written:", registryPath);
    }
    return kExitDone;
}

int UninstallXkbLayout(const std::string& folder)
{
    std::string symbolsPath = folder + kSymbolsFile;
    std::string registryPath = folder + kRegistryFile;
    int outcome = kExitDone;
    std::string text;
    if (ReadIfThere(symbolsPath, &text)) {
        if (!IsOurSymbols(text)) {
            fflush(stdout);
            fprintf(stderr, "%s: %s: not written by zuvkeymap; left alone\n", kProgramName, symbolsPath.c_str());
            outcome = kExitNotOurs;
        } else if (unlink(symbolsPath.c_str()) != 0) {
            Fail(kExitIoFailed, symbolsPath + ": cannot remove: " + Reason());
        } else {
            Said("removed:", symbolsPath);
        }
    }
    std::string rest;
    if (ReadIfThere(registryPath, &text) && WithoutRegistryEntry(text, &rest)) {
        if (!rest.empty()) {
            WriteWhole(registryPath, rest);
            Said("changed:", registryPath);
        } else if (unlink(registryPath.c_str()) != 0) {
            Fail(kExitIoFailed, registryPath + ": cannot remove: " + Reason());
        } else {
            Said("removed:", registryPath);
        }
    }
    fflush(stdout);
    return outcome;
}

}  // namespace zuv
