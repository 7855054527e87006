// What ZUVSTAT must write, read from the files of tests/statistics/reports in
// code page 866: the banner, its greeting on standard output, the viewer's
// hint row and the reports of the test blocks.
#ifndef ZUV_TESTS_STATISTICS_EXPECTED_REPORT_H
#define ZUV_TESTS_STATISTICS_EXPECTED_REPORT_H

#include <string>
#include <vector>

// The lines of reports/NAME.txt.
std::vector<std::string> ExpectedReport(const std::string& name);

std::string ExpectedBanner();

// Standard output of every run before the driver is asked.
std::string ExpectedGreeting();

// Row 24 of the viewer, 80 columns.
std::string ExpectedHintRow();

// The lines each ended with CR LF, as the report file has them.
std::string JoinedLines(const std::vector<std::string>& lines);

#endif
