#include "event_loop.h"

#include <errno.h>
#include <limits.h>
#include <linux/input.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "key_counting.h"
#include "platform/posix/ending_signals.h"

namespace zuv {

namespace {

const size_t kEventsPerRead = 64;

int64_t MonotonicMilliseconds()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Reads what the device has; false when it has ended or failed.
bool ReadKeyEvents(const KeyDevice& device, uint8_t* block)
{
    struct input_event events[kEventsPerRead];
    ssize_t length = read(device.fd, events, sizeof(events));
    if (length < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (length < 0) {
        fprintf(stderr, "zuvdrv: %s: %s; no more events from it\n", device.path.c_str(), strerror(errno));
        return false;
    }
    if (length == 0) {
        fprintf(stderr, "zuvdrv: %s: no more events\n", device.path.c_str());
        return false;
    }
    // An event device hands out whole events only.
    size_t count = static_cast<size_t>(length) / sizeof(events[0]);
    for (size_t i = 0; i < count; ++i) CountKeyEvent(block, events[i].type, events[i].code, events[i].value);
    return true;
}

void DropClosed(std::vector<KeyDevice>* devices)
{
    devices->erase(std::remove_if(devices->begin(), devices->end(), [](const KeyDevice& d) { return d.fd < 0; }),
                   devices->end());
}

}  // namespace

int OpenStopSignals()
{
    // Every signal whose default is to end the process: it then has to take
    // its object away first, or readers would take a stale block for a
    // running driver. Faults the process causes itself still end it at once,
    // blocked or not.
    sigset_t stops;
    sigemptyset(&stops);
    for (int number = 1; number <= SIGRTMAX; ++number) {
        // Numbers the C library keeps for itself are refused here; they are
        // not sent to us.
        if (EndsByDefault(number) && number != SIGPIPE) sigaddset(&stops, number);
    }
    if (signal(SIGPIPE, SIG_IGN) == SIG_ERR || sigprocmask(SIG_BLOCK, &stops, nullptr) != 0) return -1;
    return signalfd(-1, &stops, SFD_CLOEXEC);
}

int RunUntilStopped(int stopSignals, KeyboardWatch* watch, std::vector<KeyDevice>* devices, uint8_t* block,
                    bool hold, uint32_t holdSeconds)
{
    int64_t end = MonotonicMilliseconds() + static_cast<int64_t>(holdSeconds) * 1000;
    const size_t kFirstDevice = 2;
    std::vector<struct pollfd> waits;
    for (;;) {
        DropClosed(devices);
        waits.assign(kFirstDevice + devices->size(), {-1, POLLIN, 0});
        waits[0].fd = stopSignals;
        if (watch != nullptr) waits[1].fd = watch->fd;  // poll passes over -1
        for (size_t i = 0; i < devices->size(); ++i) waits[kFirstDevice + i].fd = (*devices)[i].fd;
        int timeout = -1;
        if (hold) {
            int64_t left = end - MonotonicMilliseconds();
            if (left <= 0) return kHoldOver;
            timeout = left > INT_MAX ? INT_MAX : static_cast<int>(left);
        }
        int ready = poll(waits.data(), waits.size(), timeout);
        if (ready < 0 && errno != EINTR) {
            perror("zuvdrv: poll");
            return kWaitFailed;
        }
        if (ready <= 0) continue;
        if (waits[0].revents != 0) {
            struct signalfd_siginfo caught;
            if (read(stopSignals, &caught, sizeof(caught)) == static_cast<ssize_t>(sizeof(caught)))
                return static_cast<int>(caught.ssi_signo);
            if (errno == EAGAIN || errno == EINTR) continue;
            perror("zuvdrv: signals");
            return kWaitFailed;
        }
        for (size_t i = 0; i < devices->size(); ++i) {
            if (waits[kFirstDevice + i].revents == 0) continue;
            if (!ReadKeyEvents((*devices)[i], block)) CloseKeyDevice(&(*devices)[i]);
        }
        // After the reads: a keyboard plugged in again may take the number of one just gone.
        DropClosed(devices);
        if (watch != nullptr && waits[1].revents != 0) TakeInNewKeyboards(watch, devices);
    }
}

void EndBySignal(int signal)
{
    fflush(stdout);
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    // Pending once unblocked, it ends the process before sigprocmask returns.
    raise(signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    _exit(128 + signal);  // not reached for any signal that ends by default
}

}  // namespace zuv
