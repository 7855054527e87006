// The headless programs: the same program run on the headless machine, with
// its keys from a script file and its screen dumps written to a folder.
//
//   zuvkbd_headless [--keys FILE] [--dumps FOLDER] [--driver FILE]
//                   [--ticks LOW:HIGH] [--utc SECONDS] [--heap-limit BYTES] [--] program words...
//
// --utc sets the time now, as UTC seconds since 1970, for whole counts.
//
// Standard output goes to the real standard output.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "../platform.h"
#include "../posix/posix.h"
#include "headless.h"

namespace {

std::vector<uint8_t> ReadWholeFile(const char* path)
{
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        fprintf(stderr, "cannot read %s\n", path);
        exit(2);
    }
    int ch;
    while ((ch = fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(ch));
    fclose(file);
    return bytes;
}

void FlushAndExit(uint8_t code)
{
    const std::string& output = HeadlessStdout();
    size_t written = 0;
    while (written < output.size()) {
        ssize_t n = write(STDOUT_FILENO, output.data() + written, output.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    if (getenv("ZUV_HEAP_REPORT") != nullptr) fprintf(stderr, "peak heap %zu\n", HeapPeakBytes());
    _exit(code);
}

}  // namespace

int main(int argc, char** argv)
{
    HeadlessReset();
    HeadlessSetExitHandler(FlushAndExit);
    int i = 1;
    for (; i < argc; ++i) {
        const char* option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (strcmp(option, "--") == 0) {
            ++i;
            break;
        }
        if (strncmp(option, "--", 2) != 0 || value == nullptr) break;
        if (strcmp(option, "--keys") == 0) {
            if (!HeadlessLoadScript(value)) {
                fprintf(stderr, "cannot read %s\n", value);
                return 2;
            }
        } else if (strcmp(option, "--dumps") == 0) {
            HeadlessSetDumpFolder(value);
        } else if (strcmp(option, "--driver") == 0) {
            HeadlessSetDriverBlock(ReadWholeFile(value));
        } else if (strcmp(option, "--ticks") == 0) {
            unsigned low = 0, high = 0;
            if (sscanf(value, "%u:%u", &low, &high) != 2) {
                fprintf(stderr, "--ticks wants LOW:HIGH\n");
                return 2;
            }
            HeadlessSetTicks(static_cast<uint16_t>(low), static_cast<uint8_t>(high));
        } else if (strcmp(option, "--utc") == 0) {
            char* end = nullptr;
            unsigned long long seconds = strtoull(value, &end, 10);
            if (*value < '0' || *value > '9' || *end != 0) {
                fprintf(stderr, "--utc wants a number of seconds\n");
                return 2;
            }
            HeadlessSetUtcSeconds(seconds);
        } else if (strcmp(option, "--heap-limit") == 0) {
            SetHeapLimit(strtoul(value, nullptr, 0));
        } else {
            break;
        }
        ++i;
    }
    SetCommandWords(argc - i, argv + i);
    ProgramMain();
    FlushAndExit(0);
}
