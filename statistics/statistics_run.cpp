#include "statistics_run.h"

#include "driver_stats.h"
#include "platform/platform.h"
#include "report.h"
#include "runtime/run_error.h"
#include "screen/screen.h"
#include "runtime/standard_output.h"
#include "screen/viewer.h"

namespace zuv {

namespace {

const char kLineEnd[] = "\r\n";
const char kNotLoaded[] = "ZUV not loaded\r\n";

// Out of line, so that its strings on the stack do not push the run's other
// locals past short offsets: ZUVSTAT.COM comes out smaller.
__attribute__((noinline)) void Greet()
{
    // An empty line, the banner and an empty line.
    ShortString greeting = Text(kLineEnd);
    Append(greeting, Banner());
    // A lone LF, no CR, on purpose: these are the program's exact bytes,
    // which redirected output and the tests keep as they are.
    AppendChar(greeting, '\n');
    Append(greeting, Text(kLineEnd));
    WriteStandardOutput(greeting);
}

}  // namespace

void RunStatistics()
{
    Greet();
    if (!QueryDriver()) {
        WriteStandardOutput(Text(kNotLoaded));
        ProcessExit(0);
    }
    BuildTally();
    RankTallies();
    // The machine says where the report goes. Ended early from outside, the
    // run still leaves no report behind.
    const char* report;
    CheckIo(FileOwnPlace(kReportFileName, &report));
    FileEraseIfInterrupted(report);
    WriteReport(report);
    ViewTextFile(Text(report));
    CheckIo(FileErase(report));
    FileEraseIfInterrupted(nullptr);
    ResetTextMode();
    ProcessExit(0);
}

}  // namespace zuv
