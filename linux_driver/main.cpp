// zuvdrv: the ZUV driver for Linux. It publishes the statistics block in a
// POSIX shared memory object and counts key presses from evdev into it, or
// publishes a given block image, until it is told to stop.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "block_image.h"
#include "event_loop.h"
#include "key_devices.h"
#include "options.h"
#include "shared_block.h"
#include "tick_clock.h"

namespace {

const int kExitFailure = 1;
const int kExitUsage = 2;

void CloseAll(std::vector<KeyDevice>* devices)
{
    for (KeyDevice& device : *devices) CloseKeyDevice(&device);
}

// Publishes image and keeps it until stopped; what says what it holds.
int Serve(const DriverOptions& options, const uint8_t* image, std::vector<KeyDevice>* devices,
          const std::string& what)
{
    // Signals are caught before the object exists, so that none can leave it behind.
    int stopSignals = OpenStopSignals();
    if (stopSignals < 0) {
        perror("zuvdrv: signals");
        return kExitFailure;
    }
    // A reader that has gone away must not end the driver before it cleans up.
    signal(SIGPIPE, SIG_IGN);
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
    printf("zuvdrv: %s in %s until stopped\n", what.c_str(), name);
    fflush(stdout);
    RunUntilStopped(stopSignals, devices, block.bytes, options.holdGiven, options.holdSeconds);
    WithdrawBlock(name, &block);
    return 0;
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
    return Serve(options, image, &none, "block " + options.blockFile);
}

int CountKeys(const DriverOptions& options)
{
    std::vector<KeyDevice> devices;
    if (options.devices.empty()) {
        int unopenable = 0;
        devices = FindKeyboards(&unopenable);
        if (devices.empty()) {
            fprintf(stderr, "zuvdrv: no keyboard among /dev/input/event*");
            if (unopenable > 0) fprintf(stderr, " (%d could not be opened: run as root or in group input)", unopenable);
            fprintf(stderr, "\n");
            return kExitFailure;
        }
    } else {
        for (const std::string& path : options.devices) {
            KeyDevice device;
            if (!OpenKeyDevice(path, &device)) {
                fprintf(stderr, "zuvdrv: %s: %s\n", path.c_str(), strerror(errno));
                CloseAll(&devices);
                return kExitFailure;
            }
            devices.push_back(device);
            if (!ReportsCountedKeys(device.fd)) {
                fprintf(stderr, "zuvdrv: %s: not an event device that reports key presses\n", path.c_str());
                CloseAll(&devices);
                return kExitFailure;
            }
        }
    }
    std::string what = "counting key presses from";
    for (const KeyDevice& device : devices) what += " " + device.path;
    uint8_t image[kBlockImageBytes] = {};
    SetStartTicks(image, TicksNow());
    int code = Serve(options, image, &devices, what);
    CloseAll(&devices);
    return code;
}

int RemoveStaleObject(const DriverOptions& options)
{
    if (!RemoveObject(options.name.c_str())) {
        fprintf(stderr, "zuvdrv: %s: %s\n", options.name.c_str(), strerror(errno));
        return kExitFailure;
    }
    printf("zuvdrv: %s removed\n", options.name.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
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
    case kRemoveObject:
        return RemoveStaleObject(options);
    case kPublishImage:
        return PublishImage(options);
    case kCountKeys:
        break;
    }
    return CountKeys(options);
}
