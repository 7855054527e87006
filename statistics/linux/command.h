// ZUVSTAT's command line on Linux: without a word the report as on DOS;
// --keyboard, --svg FILE and --json the keyboard picture and the counts.
#ifndef ZUV_STATISTICS_LINUX_COMMAND_H
#define ZUV_STATISTICS_LINUX_COMMAND_H

namespace zuv {

// Exit codes of the Linux program, besides 0 and a run-time error stop's.
enum : unsigned char {
    kExitTerminalUnusable = 1,  // given by the terminal machine
    kExitWrongCommandLine = 2,
    kExitNoDriver = 3,
    kExitNotWritten = 4,
};

[[noreturn]] void RunStatisticsCommand();

}  // namespace zuv

#endif
