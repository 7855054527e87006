// The report ZUVSTAT should write, built line by line from its layout, with
// the key names as they are meant to read.
#ifndef ZUV_TESTS_STATISTICS_EXPECTED_REPORT_H
#define ZUV_TESTS_STATISTICS_EXPECTED_REPORT_H

#include <stdint.h>

#include <string>
#include <vector>

const char kExpectedBanner[] = "ZUV 3.05 Statistics  \xFE  (C) 2026 The ZUV Utilities Makers";
// Standard output of every run before the driver is asked.
const char kExpectedGreeting[] = "\r\nZUV 3.05 Statistics  \xFE  (C) 2026 The ZUV Utilities Makers\n\r\n";

// By scan code; [0] is unused.
const char* const kExpectedKeyNames[89] = {
    nullptr,
    "Esc", "1 !", "2 @", "3 #", "4 $", "5 %", "6 ^", "7 &", "8 *", "9 (", "0 )", "- _", "+ =",
    "BackSpace", "Tab", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[ {", "] }", "Enter", "Ctrl",
    "A", "S", "D", "F", "G", "H", "J", "K", "L", "; :", "\x22\x20\x27", "\x60\x20\x7E", "Shift (L)",
    "\x5C\x20\x7C", "Z", "X", "C", "V", "B", "N", "M", ", <", ". >", "/ ?", "Shift (R)", "PrintScrn",
    "Alt", "Space", "CapsLock", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "NumLock",
    "ScrollLock", "Home [7]", "\x18    [8]", "PgUp [9]", "K -", "\x11\xC4   [4]", "     [5]",
    "\xC4\x10   [6]", "K +", "End  [1]", "\x19    [2]", "PgDn [3]", "Ins  [0]", "Del  [.]", "SysReq", "",
    "\x5C\x20\x7C\x20\x28\x4C\x29", "F11", "F12",
};

struct ReportRow {
    uint16_t scan;
    uint16_t count;
};

inline std::string Centred(const std::string& text) { return std::string((80 - text.size()) / 2, ' ') + text; }

inline std::vector<std::string> ExpectedReportLines(long total, long rate, const std::vector<ReportRow>& rows)
{
    const std::string margin(29, ' ');
    std::vector<std::string> lines = {
        Centred(kExpectedBanner),
        "",
        Centred("Всего нажато клавиш: " + std::to_string(total)),
        "",
        Centred("Средняя интенсивность нажатий: " + std::to_string(rate) + " в мин."),
        "",
        margin + "╔════════════╦═══════╗",
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) lines.push_back(margin + "╟────────────╫───────╢");
        std::string name = kExpectedKeyNames[rows[i].scan];
        std::string count = std::to_string(rows[i].count);
        lines.push_back(margin + "║ " + name + std::string(11 - name.size(), ' ') + "║ " +
                        std::string(5 - count.size(), ' ') + count + " ║");
    }
    lines.push_back(margin + "╚════════════╩═══════╝");
    return lines;
}

inline std::string JoinedLines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

#endif
