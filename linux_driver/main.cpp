// zuvdrv: the ZUV driver for Linux. It publishes the statistics block in a
// POSIX shared memory object and counts key presses from evdev into it, or
// publishes a given block image, until it is told to stop.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include "block_image.h"
#include "event_loop.h"
#include "key_devices.h"
#include "key_state.h"
#include "keyboard_watch.h"
#include "options.h"
#include "platform/posix/ticks.h"
#include "platform/posix/version.h"
#include "shared_block.h"
#include "state_file.h"
#include "state_keeping.h"
#include "tick_clock.h"
#include "utc_text.h"

namespace zuv {

namespace {

const int kExitFailure = 1;
const int kExitUsage = 2;
const int kExitDriverLives = 3;

void CloseAll(std::vector<KeyDevice>* devices)
{
    for (KeyDevice& device : *devices) CloseKeyDevice(&device);
}

// Publishes the size bytes of image and keeps them until stopped; what says
// what they hold. With keeping, the state is saved while it counts and when
// it stops, and first at once when there was no file yet (fresh).
int Serve(const DriverOptions& options, const uint8_t* image, size_t size, KeyboardWatch* watch,
          std::vector<KeyDevice>* devices, const std::string& what, StateKeeping* keeping = nullptr,
          bool fresh = false)
{
    // Signals are caught before the object exists, so that none can leave it behind.
    int stopSignals = OpenStopSignals();
    if (stopSignals < 0) {
        perror("zuvdrv: signals");
        return kExitFailure;
    }
    const char* name = options.name.c_str();
    SharedBlock block;
    if (!PublishBlock(name, image, size, &block)) {
        if (errno == EEXIST) {
            fprintf(stderr, "zuvdrv: %s already exists: the driver is installed already "
                            "(zuvdrv --remove takes away one left behind)\n", name);
        } else {
            fprintf(stderr, "zuvdrv: %s: %s\n", name, strerror(errno));
        }
        return kExitFailure;
    }
    // Made at once, so that a place where it cannot be is known at once; only
    // now, with the object ours, so that no other driver's file is touched.
    std::string problem;
    if (keeping != nullptr && fresh && !SaveStateFile(keeping->path, TakeKeyState(block.bytes), &problem)) {
        fprintf(stderr, "zuvdrv: %s\n", problem.c_str());
        WithdrawBlock(name, &block);
        return kExitFailure;
    }
    if (keeping != nullptr) {
        printf("zuvdrv: counts since %s kept in %s\n", UtcText(TakeKeyState(block.bytes).startSeconds).c_str(),
               keeping->path.c_str());
    }
    if (options.holdGiven) {
        printf("zuvdrv: %s in %s for %u second%s\n", what.c_str(), name, options.holdSeconds,
               options.holdSeconds == 1 ? "" : "s");
    } else {
        printf("zuvdrv: %s in %s until stopped\n", what.c_str(), name);
    }
    fflush(stdout);
    int ended = RunUntilStopped(stopSignals, watch, devices, block.bytes, options.holdGiven, options.holdSeconds,
                                keeping);
    // Saved before the object goes: the counts are those readers saw last.
    bool kept = keeping == nullptr || KeepState(keeping, block.bytes);
    WithdrawBlock(name, &block);
    // A stop that loses the counts is a failure, whatever asked for it.
    if (!kept) return kExitFailure;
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
    return Serve(options, image, kBlockImageBytes, nullptr, &none, "block " + options.blockFile);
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

// The state to start from: the file's, or none yet (*fresh) and counting
// from now. False when the file is refused, said on standard error.
bool StartingState(const DriverOptions& options, KeyState* state, bool* fresh)
{
    *state = KeyState();
    *fresh = true;
    if (!options.stateFile.empty()) {
        std::string problem;
        switch (LoadStateFile(options.stateFile, state, &problem)) {
        case kStateLoaded:
            *fresh = false;
            return true;
        case kStateMissing:
            break;
        case kStateRefused:
            fprintf(stderr, "zuvdrv: %s\n", problem.c_str());
            return false;
        }
    }
    time_t now = time(nullptr);
    state->startSeconds = now < 0 ? 0 : static_cast<uint64_t>(now);
    return true;
}

int CountKeys(const DriverOptions& options)
{
    // Before anything is opened: a faulty file stops the driver from starting.
    KeyState state;
    bool fresh = true;
    if (!StartingState(options, &state, &fresh)) return kExitFailure;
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
    // The block counts from now, as ever; the whole counts from their start.
    alignas(8) uint8_t object[kDriverObjectBytes] = {};  // its counts are aligned 32-bit fields
    SetStartTicks(object, TicksNow());
    PutKeyState(object, state);
    StateKeeping keeping;
    keeping.path = options.stateFile;
    keeping.everySeconds = options.saveSeconds;
    int code = Serve(options, object, sizeof object, watching ? &watch : nullptr, &devices, what,
                     options.stateFile.empty() ? nullptr : &keeping, fresh);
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
