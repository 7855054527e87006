// ZUVSTAT: the key statistics of the ZUV driver.
#include "screen/windows.h"
#include "statistics/statistics_run.h"

void ProgramMain()
{
    InitScreen();
    RunStatistics();
}
