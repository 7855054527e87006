#include "keyboard_screen.h"

#include "key_places.h"
#include "key_shades.h"
#include "report.h"
#include "runtime/text.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace zuv {

namespace {

enum : uint8_t {
    kFirstKeyTop = 2,
    kKeyLines = 3,
    kTotalsRow = 21,
    kLegendRow = 22,
    kLimitRow = 23,
    kFieldAttr = 0x1F,
    kLegendSample = 3,
};

const char kHint[] = "ESC - Выход  Другая клавиша - Обновить";
const char kTotalLabel[] = "Всего нажато клавиш: ";
const char kRateLabel[] = "   В минуту: ";
const char kElapsedLabel[] = "   Время счёта: ";
const char kLegendLabel[] = "Доля нажатий:  ";
const char kNothing[] = " нет   ";
const char kUpTo[] = " до ";
const char kPerCent[] = "%  ";
const char kNothingCounted[] = " нажатий нет";
const char kAtTheLimit[] = "Счётчик клавиши стоит на 255: нажато не меньше";

bool BackdropDrawn;

ShortString WholeText(uint64_t value)
{
    uint8_t digits[20];
    uint8_t count = 0;
    do {
        digits[count++] = static_cast<uint8_t>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    ShortString text = Text("");
    while (count != 0) AppendChar(text, digits[--count]);
    return text;
}

ShortString TwoDigits(uint32_t value)
{
    ShortString text = CharText(static_cast<uint8_t>('0' + value / 10 % 10));
    AppendChar(text, static_cast<uint8_t>('0' + value % 10));
    return text;
}

// A tenth of a per cent as "2,1".
ShortString TenthsText(uint32_t tenths)
{
    ShortString text = WholeText(tenths / 10);
    AppendChar(text, ',');
    AppendChar(text, static_cast<uint8_t>('0' + tenths % 10));
    return text;
}

void DrawKey(const KeyPlace& place, uint32_t count, uint32_t most)
{
    const KeyShade& shade = kKeyShades[ShadeStep(count, most)];
    uint8_t top = KeyRowTop(place.row);
    uint8_t bottom = static_cast<uint8_t>(top + kKeyLines * place.height - 1);
    uint8_t right = static_cast<uint8_t>(place.column + place.width - 1);
    FillBox(top, place.column, bottom, right, shade.attribute, ' ');
    ShortString label = Text(place.label);
    if (label.length > place.width) label.length = place.width;
    WriteAt(top, place.column, shade.attribute, label);
    ShortString counted = CountText(count, place.width);
    WriteAt(static_cast<uint8_t>(top + 1), static_cast<uint8_t>(right + 1 - counted.length), shade.attribute, counted);
    FillBox(static_cast<uint8_t>(top + 2), place.column, bottom, right, shade.attribute, shade.character);
}

void DrawTotals(const KeyboardCounts& counts)
{
    ShortString line = Text(kTotalLabel);
    Append(line, WholeText(counts.total));
    Append(line, Text(kRateLabel));
    Append(line, WholeText(counts.perMinute));
    Append(line, Text(kElapsedLabel));
    Append(line, ElapsedText(counts.elapsedSeconds));
    WriteCentered(kTotalsRow, kFieldAttr, line);
}

// One shade's sample and what it means, from column *column on.
void WriteLegendEntry(uint8_t* column, uint8_t step, const ShortString& meaning)
{
    const KeyShade& shade = kKeyShades[step];
    WriteAt(kLegendRow, *column, shade.attribute, RepeatChar(shade.character, kLegendSample));
    WriteAt(kLegendRow, static_cast<uint8_t>(*column + kLegendSample), kFieldAttr, meaning);
    *column = static_cast<uint8_t>(*column + kLegendSample + meaning.length);
}

void DrawLegend(const KeyboardCounts& counts)
{
    uint32_t most = MostPresses(counts);
    ShortString meanings[kShadeSteps];
    uint8_t steps = counts.total == 0 ? 1 : static_cast<uint8_t>(kShadeSteps);
    meanings[0] = Text(counts.total == 0 ? kNothingCounted : kNothing);
    for (uint8_t step = 1; step < steps; ++step) {
        meanings[step] = Text(kUpTo);
        Append(meanings[step], TenthsText(ShadeStepEndTenths(step, most, counts.total)));
        Append(meanings[step], Text(kPerCent));
    }
    ShortString label = Text(kLegendLabel);
    uint16_t width = label.length;
    for (uint8_t step = 0; step < steps; ++step) width = static_cast<uint16_t>(width + kLegendSample + meanings[step].length);
    uint8_t column = static_cast<uint8_t>((kScreenColumns - width) / 2);
    WriteAt(kLegendRow, column, kFieldAttr, label);
    column = static_cast<uint8_t>(column + label.length);
    for (uint8_t step = 0; step < steps; ++step) WriteLegendEntry(&column, step, meanings[step]);
}

}  // namespace

uint8_t KeyRowTop(uint8_t row)
{
    return static_cast<uint8_t>(row == 0 ? kFirstKeyTop : kFirstKeyTop + 1 + kKeyLines * row);
}

ShortString CountText(uint32_t count, uint8_t width)
{
    ShortString whole = WholeText(count);
    if (whole.length <= width) return whole;
    const char kUnits[] = "kMG";
    uint32_t unit = 1;
    for (uint8_t i = 0; i < 3; ++i) {
        uint32_t below = unit;
        unit *= 1000;
        uint32_t units = count / unit;
        ShortString text = Text("");
        if (units == 0) {
            // Tenths of the unit: ".1M" for 100000 and more.
            AppendChar(text, '.');
            AppendChar(text, static_cast<uint8_t>('0' + count / (below * 100)));
        } else {
            text = WholeText(units);
        }
        AppendChar(text, static_cast<uint8_t>(kUnits[i]));
        if (text.length <= width) return text;
    }
    return whole;
}

ShortString ElapsedText(uint32_t seconds)
{
    uint32_t minutes = seconds / 60;
    uint32_t hours = minutes / 60;
    uint32_t days = hours / 24;
    ShortString text = Text("");
    if (days != 0) {
        text = WholeText(days);
        Append(text, Text(" д "));
    }
    if (hours != 0) {
        Append(text, days != 0 ? TwoDigits(hours % 24) : WholeText(hours));
        Append(text, Text(" ч "));
    }
    Append(text, hours != 0 ? TwoDigits(minutes % 60) : WholeText(minutes));
    Append(text, Text(" мин"));
    return text;
}

void DrawKeyboard(const KeyboardCounts& counts)
{
    if (!BackdropDrawn) {
        DrawBackdrop(Banner(), Text(kHint));
        BackdropDrawn = true;
    }
    FillBox(1, 0, kTotalsRow - 1, kScreenColumns - 1, kFieldAttr, 0xB0);
    FillBox(kTotalsRow, 0, kScreenRows - 2, kScreenColumns - 1, kFieldAttr, ' ');
    uint32_t most = MostPresses(counts);
    for (uint8_t i = 0; i < kKeyPlaceCount; ++i) DrawKey(kKeyPlaces[i], counts.presses[kKeyPlaces[i].scan], most);
    DrawTotals(counts);
    DrawLegend(counts);
    // The block's counters stop: a key at the limit was pressed at least so often.
    if (counts.countLimit != 0 && most >= counts.countLimit) WriteCentered(kLimitRow, kFieldAttr, Text(kAtTheLimit));
}

void RunKeyboardScreen(bool (*read)(KeyboardCounts*), KeyboardCounts* counts)
{
    for (;;) {
        DrawKeyboard(*counts);
        if (ReadKey() == kKeyEsc) break;
        read(counts);
    }
    CloseAllWindows();
    BackdropDrawn = false;
}

}  // namespace zuv
