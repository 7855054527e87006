#include "signals.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

namespace {

// The ways a process ends by a signal while it owns the screen; SIGPIPE too,
// since standard output may be a pipe whose reader has gone.
const int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
                             SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

const size_t kRestoreCapacity = 256;

// Everything the handler reads is prepared before it is armed.
int rescueFd = -1;
struct termios rescueModes;
char rescueBytes[kRestoreCapacity];
size_t rescueCount;
volatile sig_atomic_t rescueArmed;
bool handlersInstalled;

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

// Only async-signal-safe calls here: write, tcsetattr, raise.
void OnFatalSignal(int signal)
{
    int savedErrno = errno;
    if (rescueArmed) {
        rescueArmed = 0;
        WriteAll(rescueFd, rescueBytes, rescueCount);
        tcsetattr(rescueFd, TCSANOW, &rescueModes);
    }
    errno = savedErrno;
    // SA_RESETHAND has put back the default action, and SA_NODEFER lets it
    // happen right here: the process ends as the signal would have ended it.
    raise(signal);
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
    for (int signal : kFatalSignals) {
        // A signal the caller chose to ignore stays ignored.
        struct sigaction previous;
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

void PrepareTerminalRescue(int fd, const struct termios& saved, const char* restore, size_t count)
{
    rescueArmed = 0;
    rescueFd = fd;
    rescueModes = saved;
    if (count > kRestoreCapacity) count = kRestoreCapacity;
    memcpy(rescueBytes, restore, count);
    rescueCount = count;
}

void ArmTerminalRescue() { rescueArmed = rescueFd >= 0; }

void DisarmTerminalRescue() { rescueArmed = 0; }
