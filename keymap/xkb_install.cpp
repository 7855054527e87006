#include "keymap/xkb_install.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "keymap/exit_codes.h"
#include "keymap/install_folders.h"
#include "keymap/layout_access.h"
#include "keymap/xkb_export.h"
#include "keymap/xkb_registry.h"
#include "platform/posix/folders.h"

namespace zuv {

namespace {

const char kSymbolsFolder[] = "/symbols";
const char kRulesFolder[] = "/rules";
const char kSymbolsFile[] = "/symbols/zuv";
const char kRegistryFile[] = "/rules/evdev.xml";
const char kSystemFolder[] = "/etc/xkb";
const char kUserFolder[] = "xkb";
const mode_t kFileMode = 0644;
// The system's own registry is some hundred kilobytes; a device or an
// endless file must not fill the memory.
const size_t kMaxRegistryBytes = 16 << 20;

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
    text->clear();
    char buffer[65536];
    ssize_t got;
    // Counted as read, since the file may grow while it is read.
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
        text->append(buffer, static_cast<size_t>(got));
        if (text->size() > kMaxRegistryBytes) Fail(kExitNotOurs, path + ": larger than 16 MiB; left alone");
    }
    if (got < 0) Fail(kExitIoFailed, path + ": cannot read: " + Reason());
    close(fd);
    return true;
}

bool IsOurSymbols(const std::string& text)
{
    return text.compare(0, strlen(kXkbSymbolsMark), kXkbSymbolsMark) == 0;
}

// What standard output names once the whole change is done.
struct Report {
    std::vector<std::string> lines;
    void Add(const char* what, const std::string& path) { lines.push_back(std::string(what) + " " + path); }
    void Print()
    {
        for (const std::string& line : lines) printf("%s\n", line.c_str());
        fflush(stdout);
    }
};

// A folder install may take away again: the install folder, a folder above it,
// or its symbols and rules folders (a record is only a comment anyone can edit).
bool MayRemove(const std::string& folder, const std::string& made)
{
    return made == folder || made == folder + kSymbolsFolder || made == folder + kRulesFolder ||
           (folder.compare(0, made.size(), made) == 0 && folder.size() > made.size() && folder[made.size()] == '/');
}

// Undoes what an install made before it failed, then ends with the fault.
[[noreturn]] void FailInstall(int exitCode, const std::string& fault, const std::vector<std::string>& made)
{
    std::vector<std::string> removed;
    RemoveEmptyFolders(made, &removed);
    Fail(exitCode, fault);
}

// The symbols file as it was: its bytes, or no file.
std::string PutSymbolsBack(const std::string& path, bool had, const std::string& old)
{
    if (had) {
        std::string fault = WriteExport(path, old, kFileMode);
        return fault.empty() ? "; " + path + " is as it was" : "; " + path + " could not be put back: " + fault;
    }
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return "; " + path + " could not be taken away again: " + Reason();
    return "; " + path + " is taken away again";
}

// The two files change together: the signals that end a program wait while
// they do, and then take their course.
sigset_t SignalsBefore;

void HoldEndingSignals()
{
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &SignalsBefore);
}

void ReleaseEndingSignals()
{
    sigprocmask(SIG_SETMASK, &SignalsBefore, nullptr);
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
    std::vector<std::string> made;
    LockFolder(folder, true, &made);
    std::string old;
    bool hadSymbols = ReadIfThere(symbolsPath, &old);
    if (hadSymbols && !IsOurSymbols(old))
        FailInstall(kExitNotOurs, symbolsPath + ": not written by zuvkeymap; left alone (take it away to install)",
                    made);
    std::string registry;
    bool hadRegistry = ReadIfThere(registryPath, &registry);
    std::string merged, fault;
    if (!WithRegistryEntry(registry, hadRegistry, &merged, &fault))
        FailInstall(kExitNotOurs, registryPath + ": " + fault + "; left alone", made);
    // Uninstall must be able to read what install writes.
    if (merged.size() > kMaxRegistryBytes)
        FailInstall(kExitNotOurs, registryPath + ": larger than 16 MiB with the entry; left alone", made);
    for (const char* part : {kSymbolsFolder, kRulesFolder}) {
        int error;
        std::string folderFault = MakeFoldersOpen(folder + part, &made, &error);
        if (!folderFault.empty()) FailInstall(error == ENOTDIR ? kExitNotOurs : kExitIoFailed, folderFault, made);
    }
    // The folders made by this install and by those before it.
    std::vector<std::string> record = hadSymbols ? RecordedFolders(old) : std::vector<std::string>();
    record.insert(record.end(), made.begin(), made.end());
    std::string written = symbols + MadeFoldersRecord(record);
    Report report;
    HoldEndingSignals();
    if (!hadSymbols || old != written) {
        fault = WriteExport(symbolsPath, written, kFileMode);
        if (!fault.empty()) FailInstall(kExitIoFailed, fault, made);
    }
    report.Add("written:", symbolsPath);
    if (!hadRegistry || merged != registry) {
        fault = WriteExport(registryPath, merged, kFileMode);
        if (!fault.empty()) FailInstall(kExitIoFailed, fault + PutSymbolsBack(symbolsPath, hadSymbols, old), made);
        report.Add(hadRegistry ? "changed:" : "written:", registryPath);
    }
    report.Print();
    ReleaseEndingSignals();
    return kExitDone;
}

int UninstallXkbLayout(const std::string& folder)
{
    std::string symbolsPath = folder + kSymbolsFile;
    std::string registryPath = folder + kRegistryFile;
    if (LockFolder(folder, false, nullptr) < 0) return kExitDone;
    std::string symbols;
    bool hadSymbols = ReadIfThere(symbolsPath, &symbols);
    if (hadSymbols && !IsOurSymbols(symbols))
        Fail(kExitNotOurs, symbolsPath + ": not written by zuvkeymap; left alone, and so is " + registryPath);
    std::string registry, rest, fault;
    bool hadRegistry = ReadIfThere(registryPath, &registry);
    bool keepRegistry = true;
    if (hadRegistry && !WithoutRegistryEntry(registry, &rest, &keepRegistry, &fault))
        Fail(kExitNotOurs,
             registryPath + ": " + fault + "; left alone" + (hadSymbols ? ", and so is " + symbolsPath : ""));
    Report report;
    HoldEndingSignals();
    if (hadSymbols) {
        if (unlink(symbolsPath.c_str()) != 0) Fail(kExitIoFailed, symbolsPath + ": cannot remove: " + Reason());
        report.Add("removed:", symbolsPath);
    }
    if (hadRegistry && (!keepRegistry || rest != registry)) {
        if (keepRegistry) fault = WriteExport(registryPath, rest, kFileMode);
        else if (unlink(registryPath.c_str()) != 0) fault = registryPath + ": cannot remove: " + Reason();
        if (!fault.empty())
            Fail(kExitIoFailed, fault + (hadSymbols ? PutSymbolsBack(symbolsPath, true, symbols) : ""));
        report.Add(keepRegistry ? "changed:" : "removed:", registryPath);
    }
    std::vector<std::string> recorded, removed;
    for (const std::string& made : RecordedFolders(symbols))
        if (MayRemove(folder, made)) recorded.push_back(made);
    RemoveEmptyFolders(recorded, &removed);
    for (const std::string& gone : removed) report.Add("removed:", gone + "/");
    report.Print();
    ReleaseEndingSignals();
    return kExitDone;
}

}  // namespace zuv
