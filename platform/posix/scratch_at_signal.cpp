#include "scratch_at_signal.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

// The signals sent to end a program: by the terminal (hang-up, Ctrl+C,
// Ctrl+\) and by kill or a shutdown.
const int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
const int kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// Everything the handler reads is in place before it is armed.
char ScratchName[PATH_MAX];
volatile sig_atomic_t ScratchArmed;
struct sigaction ActionsBefore[kEndingSignalCount];

// Only async-signal-safe calls: unlink, sigaction, raise.
void OnEndingSignal(int signal)
{
    int savedErrno = errno;
    if (ScratchArmed) {
        ScratchArmed = 0;
        unlink(ScratchName);
    }
    for (int i = 0; i < kEndingSignalCount; ++i)
        if (kEndingSignals[i] == signal) sigaction(signal, &ActionsBefore[i], nullptr);
    errno = savedErrno;
    // Blocked until this handler returns, then taken as before the save.
    raise(signal);
}

// The ending signals held back while the scratch file's name and its
// existence change together.
class EndingSignalsHeld {
public:
    EndingSignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : kEndingSignals) sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t before_;
};

}  // namespace

ScratchGuard::ScratchGuard()
{
    ScratchArmed = 0;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
    installed_ = 0;
    for (int i = 0; i < kEndingSignalCount; ++i) {
        // A signal the program ignores stays ignored.
        if (sigaction(kEndingSignals[i], nullptr, &ActionsBefore[i]) != 0 || ActionsBefore[i].sa_handler == SIG_IGN)
            continue;
        if (sigaction(kEndingSignals[i], &action, &ActionsBefore[i]) == 0) installed_ |= 1u << i;
    }
}

ScratchGuard::~ScratchGuard()
{
    EndingSignalsHeld held;
    ScratchArmed = 0;
    for (int i = 0; i < kEndingSignalCount; ++i)
        if (installed_ & (1u << i)) sigaction(kEndingSignals[i], &ActionsBefore[i], nullptr);
}

int ScratchGuard::Make(char* name)
{
    if (strlen(name) >= sizeof ScratchName) {
        errno = ENAMETOOLONG;
        return -1;
    }
    EndingSignalsHeld held;
    int fd = mkostemp(name, O_CLOEXEC);
    if (fd >= 0) {
        strcpy(ScratchName, name);
        ScratchArmed = 1;
    }
    return fd;
}

int ScratchGuard::Rename(const char* to)
{
    EndingSignalsHeld held;
    int result = rename(ScratchName, to);
    if (result == 0) ScratchArmed = 0;
    return result;
}

void ScratchGuard::Remove()
{
    EndingSignalsHeld held;
    if (!ScratchArmed) return;
    ScratchArmed = 0;
    unlink(ScratchName);
}
