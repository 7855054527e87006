#include "options.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "platform/driver_block.h"
#include "shared_block.h"

namespace zuv {

const char kDriverUsage[] =
    "usage: zuvdrv [--name /OBJECT] [--device /dev/input/eventN ...] [--hold SECONDS]\n"
    "       zuvdrv [--name /OBJECT] --block FILE [--age TICKS] [--hold SECONDS]\n"
    "       zuvdrv [--name /OBJECT] --remove\n"
    "\n"
    "The ZUV driver's statistics block in the shared memory object OBJECT (default /zuv-driver).\n"
    "  --device PATH   count presses from this event device, one that reports keys\n"
    "                  (repeatable; default: every keyboard of /dev/input, those\n"
    "                  plugged in later too)\n"
    "  --block FILE    publish this block image (at most 256 bytes) instead of counting\n"
    "  --age TICKS     with --block: start time set TICKS BIOS ticks (18.2 a second) before now\n"
    "  --hold SECONDS  end by itself after SECONDS\n"
    "  --remove        take away an object left behind by a driver killed outright\n"
    "                  (refused with exit code 3 while its driver runs)\n"
    "  --help, --version\n"
    "It stays until a signal that would end it (SIGINT, SIGTERM, SIGHUP, SIGQUIT, ...),\n"
    "then removes the object and ends as that signal would have ended it; after\n"
    "the hold it removes the object and exits with 0.\n";

namespace {

bool ParseNumber(const char* text, uint32_t* number)
{
    if (*text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long value = strtoull(text, &end, 10);
    if (errno != 0 || *end != 0 || value > UINT32_MAX) return false;
    *number = static_cast<uint32_t>(value);
    return true;
}

}  // namespace

bool ParseDriverOptions(int argc, char** argv, DriverOptions* options, std::string* problem)
{
    *options = DriverOptions();
    options->name = kDriverObjectName;
    bool blockGiven = false;
    bool removeGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            options->mode = kShowUsage;
            return true;
        }
        if (option == "--version") {
            options->mode = kShowVersion;
            return true;
        }
        if (option == "--remove") {
            removeGiven = true;
            continue;
        }
        bool takesValue = option == "--name" || option == "--device" || option == "--block" ||
                          option == "--age" || option == "--hold";
        if (!takesValue) {
            *problem = "unknown option " + option;
            return false;
        }
        if (i + 1 == argc) {
            *problem = option + " wants a value";
            return false;
        }
        const char* value = argv[++i];
        if (option == "--name") {
            options->name = value;
            if (!IsObjectName(value)) {
                std::string leaf = value;
                if (!leaf.empty() && leaf[0] == '/') leaf.erase(0, 1);
                bool oneLeaf = !leaf.empty() && leaf.find('/') == std::string::npos && leaf.size() <= NAME_MAX;
                *problem = "--name " + options->name + ": an object's name is a slash and a name without one" +
                           (oneLeaf ? " (did you mean --name /" + leaf + "?)" : " (as /zuv-driver)");
                return false;
            }
        } else if (option == "--device") {
            options->devices.push_back(value);
        } else if (option == "--block") {
            blockGiven = true;
            options->blockFile = value;
        } else if (option == "--age") {
            options->ageGiven = true;
            if (!ParseNumber(value, &options->ageTicks)) {
                *problem = "--age wants a number of ticks";
                return false;
            }
        } else {
            options->holdGiven = true;
            if (!ParseNumber(value, &options->holdSeconds)) {
                *problem = "--hold wants a number of seconds";
                return false;
            }
        }
    }
    if (removeGiven && (blockGiven || options->ageGiven || options->holdGiven || !options->devices.empty())) {
        *problem = "--remove takes only --name";
        return false;
    }
    if (blockGiven && !options->devices.empty()) {
        *problem = "--block and --device exclude each other";
        return false;
    }
    if (options->ageGiven && !blockGiven) {
        *problem = "--age goes with --block";
        return false;
    }
    if (removeGiven) options->mode = kRemoveObject;
    if (blockGiven) options->mode = kPublishImage;
    return true;
}

}  // namespace zuv
