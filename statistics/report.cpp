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
// Whole counts: the count column widened for counts of more than five digits.
uint8_t CountField;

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

// A line of the table as wide as its count column: its last but one
// character repeated before its last.
ShortString TableLine(const char* line)
{
    ShortString text = Text(line);
    uint8_t last = text.text[text.length - 1];
    uint8_t fill = text.text[text.length - 2];
    text.length = static_cast<uint8_t>(text.length - 1);
    Append(text, RepeatChar(fill, static_cast<uint8_t>(CountField - kCountField)));
    AppendChar(text, last);
    return text;
}

void WriteTableLine(TextFile& report, const char* line)
{
    if constexpr (kWholeCounts) {
        WriteTextLine(report, Concat(LeftMargin, TableLine(line)));
    } else {
        WriteTextLine(report, Concat(LeftMargin, Text(line)));
    }
}

ShortString TotalText(PressTotal total)
{
    if constexpr (kWholeCounts) {
        return WideToText(total);
    } else {
        return LongToText(total);
    }
}

void WriteKeyRow(TextFile& report, const KeyTally& entry)
{
    ShortString count = TotalText(entry.count);
    uint8_t field = kCountField;
    if constexpr (kWholeCounts) field = CountField;
    ShortString row = LeftMargin;
    Append(row, Text(kCellStart));
    Append(row, PadRight(KeyName(entry.scan), kKeyNameField));
    Append(row, Text(kCellStart));
    Append(row, Spaces(static_cast<uint8_t>(field - count.length)));
    Append(row, count);
    Append(row, Text(kRowEnd));
    WriteTextLine(report, row);
}

}  // namespace

ShortString Banner() { return Text(kBanner); }

void WriteReport(const char* fileName)
{
    LeftMargin = Spaces(kLeftMarginWidth);
    if constexpr (kWholeCounts) {
        // The table's width stays until a count needs more.
        CountField = kCountField;
        for (const KeyTally& entry : TallyTable) {
            uint8_t digits = WideToText(entry.count).length;
            if (digits > CountField) CountField = digits;
        }
    }
    TextFile report;
    CreateText(report, Text(fileName));

    WriteHeadingLine(report, Banner());
    WriteHeadingLine(report, Concat(Text(kTotalLabel), TotalText(TotalPresses)));
    // Timed as late as possible, when the rate line is due.
    ShortString rateLine = Text(kRateLabel);
    if constexpr (kWholeCounts) {
        Append(rateLine, WideToText(PressRateNow()));
    } else {
        Append(rateLine, LongToText(PressRate(TotalPresses, ElapsedMinuteTicks())));
    }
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
