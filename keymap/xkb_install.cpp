#include "keymap/xkb_install.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "keymap/exit_codes.h"
#include "keymap/layout_access.h"
#include "keymap/xkb_export.h"
#include "keymap/xkb_registry.h"
#include "platform/posix/folders.h"

namespace zuv {

namespace {

const char kSymbolsFile[] = "/symbols/zuv";
const char kRegistryFile[] = "/rules/evdev.xml";
const char kSystemFolder[] = "/etc/xkb";
const char kUserFolder[] = "xkb";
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

// The folder with the ones above it, open to every user to read (a
// --system install's are read by everyone's programs).
void MakeFoldersOrFail(const std::string& folder)
{
    std::string where;
    uint16_t error = MakeFolders(folder, kFolderMode, &where);
    if (error == ENOTDIR) Fail(kExitNotOurs, where + ": not a folder");
    if (error != 0) Fail(kExitIoFailed, where + ": cannot make the folder: " + strerror(error));
}

// Through the project's safe save; a new file readable by everyone.
void WriteWhole(const std::string& path, const std::string& text)
{
    WriteExportOrFail(path, text, kFileMode);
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
    std::string user = UserConfigFolder(kUserFolder);
    if (user.empty()) Fail(kExitIoFailed, "no folder to install into: the user has no home folder");
    return user;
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
    MakeFoldersOrFail(folder + "/symbols");
    MakeFoldersOrFail(folder + "/rules");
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
            Complain(symbolsPath + ": not written by zuvkeymap; left alone");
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
