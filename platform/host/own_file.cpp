// The program's own file for one run (ZUVSTAT's report): made new, private,
// outside the user's folders, and erased however the program ends.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "../platform.h"
#include "private_folder.h"
#include "signals.h"

namespace {

// The name handed out, for the whole run.
char OwnPlace[kLongestOwnPlace + 1];

}  // namespace

uint16_t FileOwnPlace(const char* name, const char** place)
{
    // The scratch name of the safe save, for the same reason: never one
    // that is there already, of the user's or of another run's.
    const char kUniqueEnd[] = ".XXXXXX";
    std::string made = PrivateFolder(getenv("XDG_RUNTIME_DIR"), getenv("TMPDIR"),
                                     strlen(name) + sizeof kUniqueEnd - 1);
    made += "/";
    made += name;
    made += kUniqueEnd;
    if (made.size() > kLongestOwnPlace) return ENAMETOOLONG;
    InstallFatalSignalHandlers();
    // No signal between the file's making and its name known to the
    // handlers: either finds nothing, or erases it.
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    int fd = mkostemp(&made[0], O_CLOEXEC);
    uint16_t error = fd < 0 ? static_cast<uint16_t>(errno) : 0;
    if (fd >= 0) SetFileToEraseAtSignal(made.c_str());
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (fd < 0) return error;
    // Readable and writable by the user whatever the umask: the program
    // opens it again to write it and to read it back.
    if (fchmod(fd, S_IRUSR | S_IWUSR) != 0) error = static_cast<uint16_t>(errno);
    if (close(fd) != 0 && error == 0) error = static_cast<uint16_t>(errno);
    if (error != 0) {
        EraseFileOfInterruptedRun();
        return error;
    }
    memcpy(OwnPlace, made.c_str(), made.size() + 1);
    *place = OwnPlace;
    return 0;
}
