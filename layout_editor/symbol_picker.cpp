#include "symbol_picker.h"

#include "screen/screen.h"
#include "screen/windows.h"

namespace zuv {

namespace {

const uint8_t kWindowAttr = 0x30;
const uint8_t kEvenColumnAttr = 0x3E;
const uint8_t kHighlightAttr = 0x5F;
const char kFrame[] = "╔═╗║║╚═╝";
const char kTitle[] = "Выберите символ";
const char kHint[] = " \x1B,\x1A,\x19,\x18 - Перемещение  ENTER - Выбрать  ESC - Отмена ";
const uint8_t kTop = 1, kLeft = 5, kBottom = 19, kRight = 73;
const uint8_t kGridRowCount = 8, kGridColumnCount = 32;
const uint8_t kFirstRow = 3, kFirstColumn = 7;
const uint8_t kCodeCells = 3;

uint8_t CodeRow(uint8_t code) { return static_cast<uint8_t>(kFirstRow + 2 * (code / kGridColumnCount)); }
uint8_t CodeColumn(uint8_t code) { return static_cast<uint8_t>(kFirstColumn + 2 * (code % kGridColumnCount)); }

void DrawGrid(uint8_t current)
{
    for (uint16_t code = 0; code < kGridRowCount * kGridColumnCount; ++code) {
        uint8_t c = static_cast<uint8_t>(code);
        ShortString text = CharText(' ');
        AppendChar(text, c);
        AppendChar(text, ' ');
        WriteAt(CodeRow(c), CodeColumn(c), static_cast<uint8_t>(kEvenColumnAttr + c % 2), text);
    }
    for (uint8_t i = 0; i < kCodeCells; ++i)
        PutAttr(CodeRow(current), static_cast<uint8_t>(CodeColumn(current) + i), kHighlightAttr);
}

}  // namespace

uint8_t PickSymbol(uint8_t initial)
{
    OpenWindow(kTop, kLeft, kBottom, kRight, kWindowAttr, kWindowAttr, Text(kFrame), Text(kTitle), kWithShadow);
    WriteCentered(kBottom, kWindowAttr, Text(kHint));
    uint8_t current = initial;
    uint8_t result;
    for (;;) {
        DrawGrid(current);
        uint16_t key = ReadKey();
        if (key == kKeyEnter) {
            result = current;
            break;
        }
        if (key == kKeyEsc) {
            result = initial;
            break;
        }
        if (key == kKeyUp) current = static_cast<uint8_t>(current - kGridColumnCount);
        else if (key == kKeyDown) current = static_cast<uint8_t>(current + kGridColumnCount);
        else if (key == kKeyLeft) current = static_cast<uint8_t>(current - 1);
        else if (key == kKeyRight) current = static_cast<uint8_t>(current + 1);
        else if (key < kFirstScanOnlyKey) current = static_cast<uint8_t>(key);
    }
    CloseWindow();
    return result;
}

}  // namespace zuv
