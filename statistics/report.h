// The report file: the banner, the total, the presses per minute and a table
// of the pressed keys in ranked order, as CR LF lines of code page 866.
#ifndef ZUV_STATISTICS_REPORT_H
#define ZUV_STATISTICS_REPORT_H

#include "runtime/short_string.h"

namespace zuv {

// The report's name on DOS; FileOwnPlace gives its place on each machine.
extern const char kReportFileName[];

// The program's name and version, FEh between blanks, the makers' notice.
ShortString Banner();

// Creates the report file fileName (replacing one of that name) from
// TallyTable and TotalPresses, works out the rate once the heading is
// written, and closes it.
void WriteReport(const char* fileName);

}  // namespace zuv

#endif
