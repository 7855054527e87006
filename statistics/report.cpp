#include "report.h"

#include "driver_stats.h"
#include "key_names.h"
#include "runtime/makers_notice.h"
#include "runtime/text.h"
#include "runtime/text_file.h"

namespace zuv {

const char kReportFileName[] = "zuvstat.prn";

namespace {

enum : uint8_t {
    kReportWidth = 80,
    kLeftMarginWidth = 29,
    kKeyNameField = 11,
    kCountField = 5,
};

// In front of every line of the key table.
ShortString LeftMargin;

// The program's name and version, FEh between blanks, the makers' notice.
const char kBanner[] = "ZUV 3.05 Statistics  \xFE  " ZUV_MAKERS_NOTICE;
const char kTotalLabel[] = "Всего нажато клавиш: ";
const char kRateLabel[] = "Средняя интенсивность нажатий: ";
const char kRateUnit[] = " в мин.";
const char kTableTop[] = "╔════════════╦═══════╗";
const char kTableSeparator[] = "╟────────────╫───────╢";
const char kTableBottom[] = "╚════════════╩═══════╝";
const char kCellStart[] = "║ ";
const char kRowEnd[] = " ║";

// A centred line and the empty line after it.
void WriteHeadingLine(TextFile& report, const ShortString& text)
{
    WriteTextLine(report, CenterText(text, kReportWidth));
    WriteTextLine(report, Text(""));
}

void WriteTableLine(TextFile& report, const char* line)
{
    WriteTextLine(report, Concat(LeftMargin, Text(line)));
}

void WriteKeyRow(TextFile& report, const KeyTally& entry)
{
    ShortString count = LongToText(entry.count);
    ShortString row = LeftMargin;
    Append(row, Text(kCellStart));
    Append(row, PadRight(KeyName(entry.scan), kKeyNameField));
    Append(row, Text(kCellStart));
    Append(row, Spaces(static_cast<uint8_t>(kCountField - count.length)));
    Append(row, count);
    Append(row, Text(kRowEnd));
    WriteTextLine(report, row);
}

}  // namespace

ShortString Banner() { return Text(kBanner); }

void WriteReport(const char* fileName)
{
    LeftMargin = Spaces(kLeftMarginWidth);
    TextFile report;
    CreateText(report, Text(fileName));

    WriteHeadingLine(report, Banner());
    WriteHeadingLine(report, Concat(Text(kTotalLabel), LongToText(TotalPresses)));
    // Timed as late as possible, when the rate line is due.
    ShortString rateLine = Text(kRateLabel);
    Append(rateLine, LongToText(PressRate(TotalPresses, ElapsedMinuteTicks())));
    Append(rateLine, Text(kRateUnit));
    WriteHeadingLine(report, rateLine);

    WriteTableLine(report, kTableTop);
    bool first = true;
    for (uint16_t i = 0; i < kScanCodes; ++i) {
        const KeyTally& entry = TallyTable[i];
        if (entry.count == 0) continue;
        if (!first) WriteTableLine(report, kTableSeparator);
        WriteKeyRow(report, entry);
        first = false;
    }
    WriteTableLine(report, kTableBottom);
    CloseText(report);
}

}  // namespace zuv
