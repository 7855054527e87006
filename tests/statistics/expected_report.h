// What ZUVSTAT must write, written out: the banner, its greeting on standard
// output, the viewer's hint row and the report lines of the test blocks.
#ifndef ZUV_TESTS_STATISTICS_EXPECTED_REPORT_H
#define ZUV_TESTS_STATISTICS_EXPECTED_REPORT_H

#include <string>
#include <vector>

const char kExpectedBanner[] = "ZUV 3.05 Statistics  \xFE  (C) 2026 The ZUV Utilities Makers";
// Standard output of every run before the driver is asked.
const char kExpectedGreeting[] = "\r\nZUV 3.05 Statistics  \xFE  (C) 2026 The ZUV Utilities Makers\n\r\n";

// Row 24 of the viewer.
const char kExpectedHintRow[] =
    "                   \x18,\x19,PgUp,PgDn - Просмотр        ESC - Выход                  ";

// The 29 blanks in front of every line of the key table.
const std::string kTableMargin(29, ' ');

// The report of a block with Space pressed 7 times, "1 !" and "A" 5 times
// each, counted for two minutes.
inline std::vector<std::string> ThreeKeysReport()
{
    return {
        "           ZUV 3.05 Statistics  \xFE  (C) 2026 The ZUV Utilities Makers",
        "",
        "                            Всего нажато клавиш: 17",
        "",
        "                    Средняя интенсивность нажатий: 8 в мин.",
        "",
        kTableMargin + "╔════════════╦═══════╗",
        kTableMargin + "║ Space      ║     7 ║",
        kTableMargin + "╟────────────╫───────╢",
        kTableMargin + "║ 1 !        ║     5 ║",
        kTableMargin + "╟────────────╫───────╢",
        kTableMargin + "║ A          ║     5 ║",
        kTableMargin + "╚════════════╩═══════╝",
    };
}

inline std::string JoinedLines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

#endif
