// zuvdrv: the ZUV driver for Linux. It publishes the statistics block in a
// POSIX shared memory object and counts key presses from evdev into it, or
// publishes a given block image, until it is told to stop.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "block_image.h"
#include "event_loop.h"
#include "key_devices.h"
#include "keyboard_watch.h"
#include "options.h"
#include "platform/posix/ticks.h"
#include "platform/posix/version.h"
#include "shared_block.h"
#include "tick_clock.h"

namespace zuv {

namespace {

const int kExitFailure = 1;
const int kExitUsage = 2;
const int kExitDriverLives = 3;

void CloseAll(std::vector<KeyDevice>* devices)
{
    for (KeyDevice& device : *devices) CloseKeyDevice(&device);
}

// Publishes image and keeps it until stopped; what says what it holds.
int Serve(const DriverOptions& options, const uint8_t* image, KeyboardWatch* watch,
          std::vector<KeyDevice>* devices, const std::string& what)
{
    // Signals are caught before the object exists, so that none can leave it behind.
    int stopSignals = OpenStopSignals();
    if (stopSignals < 0) {
        perror("zuvdrv: signals");
        return kExitFailure;
    }
    const char* name = options.name.c_str();
    SharedBlock block;
    if (!PublishBlock(name, image, &block)) {
        if (errno == EEXIST) {
            fprintf(stderr, "zuvdrv: %s already exists: the driver is installed already "
                            "(zuvdrv --remove takes away one left behind)\n", name);
        } else {
            fprintf(stderr, "zuvdrv: %s: %s\n", name, strerror(errno));
        }
        return kExitFailure;
    }
    if (options.holdGiven) {
        printf("zuvdrv: %s in %s for %u second%s\n", what.c_str(), name, options.holdSeconds,
               options.holdSeconds == 1 ? "" : "s");
    } else {
        printf("zuvdrv: %s in %s until stopped\n", what.c_str(), name);
    }
    fflush(stdout);
    int ended = RunUntilStopped(stopSignals, watch, devices, block.bytes, options.holdGiven, options.holdSeconds);
    WithdrawBlock(name, &block);
    // The object gone, the process ends as the signal asked: a service
    // manager tells a stop from a failure by it.
    if (ended > 0) EndBySignal(ended);
    return ended == kHoldOver ? 0 : kExitFailure;
}

int PublishImage(const DriverOptions& options)
{
    uint8_t image[kBlockImageBytes];
    std::string problem;
    if (!LoadBlockImage(options.blockFile.c_str(), image, &problem)) {
        fprintf(stderr, "zuvdrv: %s\n", problem.c_str());
        return kExitFailure;
    }
    if (options.ageGiven) SetStartTicks(image, TicksBefore(TicksNow(), options.ageTicks));
    std::vector<KeyDevice> none;
    return Serve(options, image, nullptr, &none, "block " + options.blockFile);
}

// The devices named, each once however often or by whatever name.
bool OpenNamedDevices(const DriverOptions& options, std::vector<KeyDevice>* devices)
{
    for (const std::string& path : options.devices) {
        KeyDevice device;
        if (!OpenKeyDevice(path, &device)) {
            fprintf(stderr, "zuvdrv: %s: %s\n", path.c_str(), strerror(errno));
            return false;
        }
        if (!ReportsCountedKeys(device.fd)) {
            fprintf(stderr, "zuvdrv: %s: not an event device that reports key presses\n", path.c_str());
            CloseKeyDevice(&device);
            return false;
        }
        if (HoldsDevice(*devices, device)) {
            CloseKeyDevice(&device);
        } else {
            devices->push_back(device);
        }
    }
    return true;
}

int CountKeys(const DriverOptions& options)
{
    std::vector<KeyDevice> devices;
    KeyboardWatch watch;
    bool watching = options.devices.empty();
    if (watching) {
        if (!StartKeyboardWatch(&watch)) {
            fprintf(stderr, "zuvdrv: %s: cannot watch for keyboards: %s\n", kInputFolder, strerror(errno));
            return kExitFailure;
        }
        int unopenable = 0;
        FindKeyboards(&devices, &unopenable);
        if (devices.empty() && unopenable > 0) {
            fprintf(stderr, "zuvdrv: no keyboard among %s/event* (%d could not be opened: run as root or in "
                            "group input)\n", kInputFolder, unopenable);
            StopKeyboardWatch(&watch);
            return kExitFailure;
        }
    } else if (!OpenNamedDevices(options, &devices)) {
        CloseAll(&devices);
        return kExitFailure;
    }
    std::string what = "counting key presses from";
    for (const KeyDevice& device : devices) what += " " + device.path;
    if (devices.empty()) what += " the keyboards yet to come";
    uint8_t image[kBlockImageBytes] = {};
    SetStartTicks(image, TicksNow());
    int code = Serve(options, image, watching ? &watch : nullptr, &devices, what);
    CloseAll(&devices);
    StopKeyboardWatch(&watch);
    return code;
}

int RemoveLeftObject(const DriverOptions& options)
{
    const char* name = options.name.c_str();
    switch (RemoveObject(name)) {
    case kRemoved:
        printf("zuvdrv: %s removed\n", name);
        return 0;
    case kDriverLives:
        fprintf(stderr, "zuvdrv: %s: its driver is running; stop it instead (it removes the object)\n", name);
        return kExitDriverLives;
    case kRemoveFailed:
        break;
    }
    fprintf(stderr, "zuvdrv: %s: %s\n", name, strerror(errno));
    return kExitFailure;
}

int DriverMain(int argc, char** argv)
{
    DriverOptions options;
    std::string problem;
    if (!ParseDriverOptions(argc, argv, &options, &problem)) {
        fprintf(stderr, "zuvdrv: %s\n%s", problem.c_str(), kDriverUsage);
        return kExitUsage;
    }
    switch (options.mode) {
    case kShowUsage:
        fputs(kDriverUsage, stdout);
        return 0;
    case kShowVersion:
        printf("zuvdrv (ZUV utilities) %s\n", kZuvVersion);
        return 0;
    case kRemoveObject:
        return RemoveLeftObject(options);
    case kPublishImage:
        return PublishImage(options);
    case kCountKeys:
        break;
    }
    return CountKeys(options);
}

}  // namespace

}  // namespace zuv

int main(int argc, char** argv) { return zuv::DriverMain(argc, argv); }
