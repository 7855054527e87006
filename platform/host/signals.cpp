#include "signals.h"

#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include "platform/posix/ending_signals.h"

namespace {

// Everything the handler reads is prepared before it is armed.
int RescueFd = -1;
struct termios RescueModes;
char RescueBytes[kRestoreBytesCapacity];
size_t RescueCount;
volatile sig_atomic_t RescueArmed;
bool HandlersInstalled;
volatile sig_atomic_t ContinueSeen;

// The name of the file to erase, and whether one is set.
char NameToErase[PATH_MAX];
volatile sig_atomic_t NameToEraseSet;

void WriteAll(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
}

// Only async-signal-safe calls here: write, tcsetattr, unlink, raise.
void OnFatalSignal(int signal)
{
    int savedErrno = errno;
    if (RescueArmed) {
        RescueArmed = 0;
        WriteAll(RescueFd, RescueBytes, RescueCount);
        tcsetattr(RescueFd, TCSANOW, &RescueModes);
    }
    if (NameToEraseSet) {
        NameToEraseSet = 0;
        unlink(NameToErase);
    }
    errno = savedErrno;
    // SA_RESETHAND has put back the default action, and SA_NODEFER lets it
    // happen right here: the process ends as the signal would have ended it.
    raise(signal);
}

// Curses' own handler gives the terminal back, stops, and takes the terminal
// again when continued; all but the keypad mode.
void (*CursesStop)(int);

void OnStop(int signal)
{
    int savedErrno = errno;
    CursesStop(signal);
    ContinueSeen = 1;
    errno = savedErrno;
}

}  // namespace

void InstallFatalSignalHandlers()
{
    if (HandlersInstalled) return;
    HandlersInstalled = true;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (!EndsByDefault(signal) || signal == SIGPIPE) continue;
        // A signal the caller chose to ignore stays ignored.
        struct sigaction previous;
        if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

void WatchForContinue()
{
    struct sigaction curses;
    if (sigaction(SIGTSTP, nullptr, &curses) != 0 || (curses.sa_flags & SA_SIGINFO) != 0 ||
        curses.sa_handler == SIG_DFL || curses.sa_handler == SIG_IGN)
        return;
    CursesStop = curses.sa_handler;
    struct sigaction stop = curses;
    stop.sa_handler = OnStop;
    // Without SA_RESTART: the blocking read the stop interrupted ends, so the
    // keypad is switched on again before the next key is read.
    stop.sa_flags &= ~SA_RESTART;
    sigaction(SIGTSTP, &stop, nullptr);
}

void PrepareTerminalRescue(int fd, const struct termios& saved, const char* restore, size_t count)
{
    RescueArmed = 0;
    RescueFd = fd;
    RescueModes = saved;
    if (count > kRestoreBytesCapacity) count = kRestoreBytesCapacity;
    memcpy(RescueBytes, restore, count);
    RescueCount = count;
}

void ArmTerminalRescue() { RescueArmed = RescueFd >= 0; }

void DisarmTerminalRescue() { RescueArmed = 0; }

bool TakeContinued()
{
    if (!ContinueSeen) return false;
    ContinueSeen = 0;
    return true;
}

void SetFileToEraseAtSignal(const char* name)
{
    // Set again to the same name, it is never unknown to a signal meanwhile.
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    NameToEraseSet = 0;
    if (name != nullptr && strlen(name) < sizeof NameToErase) {
        strcpy(NameToErase, name);
        NameToEraseSet = 1;
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void EraseFileOfInterruptedRun()
{
    if (!NameToEraseSet) return;
    NameToEraseSet = 0;
    unlink(NameToErase);
}
