// ZUVSTAT: the key statistics of the ZUV driver.
#include "platform/platform.h"
#include "screen/windows.h"
#include "statistics/statistics_run.h"

void ProgramMain()
{
    zuv::InitScreen();
    zuv::RunStatistics();
}
