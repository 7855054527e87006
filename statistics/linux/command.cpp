#include "command.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "pictures.h"
#include "platform/platform.h"
#include "platform/posix/command_words.h"
#include "platform/posix/file_save.h"
#include "screen/windows.h"
#include "statistics/keyboard_counts.h"
#include "statistics/keyboard_screen.h"
#include "statistics/statistics_run.h"

namespace zuv {

namespace {

const char kShortUsage[] = "usage: zuvstat [--keyboard | --svg FILE | --json]  (zuvstat --help says more)\n";

KeyboardCounts Counts;

[[noreturn]] void Fail(unsigned char code, const std::string& message)
{
    fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
    fflush(stderr);
    ProcessExit(code);
}

[[noreturn]] void WrongCommandLine(const std::string& message)
{
    fprintf(stderr, "%s: %s\n%s", program_invocation_short_name, message.c_str(), kShortUsage);
    fflush(stderr);
    ProcessExit(kExitWrongCommandLine);
}

void ReadCountsOrFail()
{
    if (!CountsFromDriver(&Counts)) Fail(kExitNoDriver, "ZUV not loaded: the driver's object is not there");
}

bool Existing(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

std::string Reason(const std::string& path, uint16_t error, size_t count)
{
    if (error == kFileIncomplete) return "no room for all " + std::to_string(count) + " bytes";
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        return "not a regular file (a FIFO or a device is no picture)";
    return strerror(error);
}

[[noreturn]] void WriteSvg(const std::string& path)
{
    ReadCountsOrFail();
    std::string svg = KeyboardSvg(Counts);
    bool existed = Existing(path);
    uint16_t error = FileSaveWholeBytes(path.c_str(), svg.data(), svg.size());
    if (error != 0)
        Fail(kExitNotWritten, path + ": cannot write: " + Reason(path, error, svg.size()) + FailedSaveLeftText(existed));
    ProcessExit(0);
}

[[noreturn]] void WriteJson()
{
    ReadCountsOrFail();
    std::string json = CountsJson(Counts);
    for (size_t written = 0; written < json.size();) {
        ssize_t n = write(STDOUT_FILENO, json.data() + written, json.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(kExitNotWritten, std::string("standard output: cannot write: ") + strerror(n < 0 ? errno : ENOSPC));
        written += static_cast<size_t>(n);
    }
    ProcessExit(0);
}

[[noreturn]] void ShowKeyboard()
{
    ReadCountsOrFail();
    RunKeyboardScreen(CountsFromDriver, &Counts);
    ProcessExit(0);
}

}  // namespace

void RunStatisticsCommand()
{
    // Words are ignored, as the DOS program ignores them, unless one of them
    // is an option: then the words must be one of the forms below.
    uint8_t words = GivenWordCount();
    bool options = false;
    for (uint8_t i = 0; i < words; ++i) options = options || CommandWordBytes(i)[0] == '-';
    if (!options) RunStatistics();
    std::string first = CommandWordBytes(0);
    if (first == "--keyboard" && words == 1) ShowKeyboard();
    if (first == "--json" && words == 1) WriteJson();
    if (first == "--svg" && words == 2) WriteSvg(CommandWordBytes(1));
    if (first == "--svg" && words == 1) WrongCommandLine("--svg: the picture's file is missing");
    if (first == "--keyboard" || first == "--json" || first == "--svg")
        WrongCommandLine(first + ": one of --keyboard, --svg FILE and --json, alone");
    for (uint8_t i = 0; i < words; ++i)
        if (CommandWordBytes(i)[0] == '-') WrongCommandLine(std::string(CommandWordBytes(i)) + ": no such option");
    WrongCommandLine(first + ": no such option");
}

}  // namespace zuv
