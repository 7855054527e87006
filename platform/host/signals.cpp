#include "signals.h"

#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

namespace {

// Signals that only stop, continue or are ignored by default.
bool EndsTheProcess(int signal)
{
    switch (signal) {
    case SIGKILL: case SIGSTOP: case SIGCHLD: case SIGCONT: case SIGURG: case SIGWINCH:
    case SIGTSTP: case SIGTTIN: case SIGTTOU:
        return false;
    default:
        return true;
    }
}

// Everything the handler reads is prepared before it is armed.
int rescueFd = -1;
struct termios rescueModes;
char rescueBytes[kRestoreBytesCapacity];
size_t rescueCount;
volatile sig_atomic_t rescueArmed;
bool handlersInstalled;
volatile sig_atomic_t continued;

// The name of the file to erase, and whether one is set.
char eraseName[PATH_MAX];
volatile sig_atomic_t eraseSet;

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
    if (rescueArmed) {
        rescueArmed = 0;
        WriteAll(rescueFd, rescueBytes, rescueCount);
        tcsetattr(rescueFd, TCSANOW, &rescueModes);
    }
    if (eraseSet) {
        eraseSet = 0;
        unlink(eraseName);
    }
    errno = savedErrno;
    // SA_RESETHAND has put back the default action, and SA_NODEFER lets it
    // happen right here: the process ends as the signal would have ended it.
    raise(signal);
}

// Curses' own handler gives the terminal back, stops, and takes the terminal
// again when continued; all but the keypad mode.
void (*cursesStop)(int);

void OnStop(int signal)
{
    int savedErrno = errno;
    cursesStop(signal);
    continued = 1;
    errno = savedErrno;
}

}  // namespace

void InstallFatalSignalHandlers()
{
    if (handlersInstalled) return;
    handlersInstalled = true;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (!EndsTheProcess(signal) || signal == SIGPIPE) continue;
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
    cursesStop = curses.sa_handler;
    struct sigaction stop = curses;
    stop.sa_handler = OnStop;
    // Without SA_RESTART: the blocking read the stop interrupted ends, so the
    // keypad is switched on again before the next key is read.
    stop.sa_flags &= ~SA_RESTART;
    sigaction(SIGTSTP, &stop, nullptr);
}

void PrepareTerminalRescue(int fd, const struct termios& saved, const char* restore, size_t count)
{
    rescueArmed = 0;
    rescueFd = fd;
    rescueModes = saved;
    if (count > kRestoreBytesCapacity) count = kRestoreBytesCapacity;
    memcpy(rescueBytes, restore, count);
    rescueCount = count;
}

void ArmTerminalRescue() { rescueArmed = rescueFd >= 0; }

void DisarmTerminalRescue() { rescueArmed = 0; }

bool TakeContinued()
{
    if (!continued) return false;
    continued = 0;
    return true;
}

void SetFileToEraseAtSignal(const char* name)
{
    eraseSet = 0;
    if (name == nullptr || strlen(name) >= sizeof eraseName) return;
    strcpy(eraseName, name);
    eraseSet = 1;
}

void EraseFileOfInterruptedRun()
{
    if (!eraseSet) return;
    eraseSet = 0;
    unlink(eraseName);
}
