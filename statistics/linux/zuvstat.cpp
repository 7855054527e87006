// ZUVSTAT on Linux: the report as on DOS, or the keyboard picture and the
// counts for other programs (statistics/linux/command.h).
#include "platform/platform.h"
#include "screen/windows.h"
#include "statistics/linux/command.h"

void ProgramMain()
{
    zuv::InitScreen();
    zuv::RunStatisticsCommand();
}
