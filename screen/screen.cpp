#include "screen.h"

#include "platform/platform.h"

namespace zuv {

namespace {

// HideCursor parks the cursor on the row below the last one.
const uint8_t kHiddenCursorRow = kScreenRows;

// Column from which WriteCentered puts a text of this length; a text wider
// than the screen starts at column 0.
uint8_t CenteringColumn(uint16_t length)
{
    if (length >= kScreenColumns) return 0;
    return static_cast<uint8_t>((kScreenColumns - length) / 2);
}

}  // namespace

uint16_t CellOffset(uint8_t row, uint8_t col)
{
    return static_cast<uint16_t>(row * kRowBytes + col * 2);
}

void PutChar(uint8_t row, uint8_t col, uint8_t ch) { VideoPoke(CellOffset(row, col), ch); }

void PutAttr(uint8_t row, uint8_t col, uint8_t attr) { VideoPoke(CellOffset(row, col) + 1, attr); }

void PutCell(uint8_t row, uint8_t col, uint8_t ch, uint8_t attr)
{
    uint16_t offset = CellOffset(row, col);
    VideoPoke(offset, ch);
    VideoPoke(offset + 1, attr);
}

uint8_t GetChar(uint8_t row, uint8_t col) { return VideoPeek(CellOffset(row, col)); }

uint8_t GetAttr(uint8_t row, uint8_t col) { return VideoPeek(CellOffset(row, col) + 1); }

void FillBox(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t attr, uint8_t ch)
{
    if (top > bottom || left > right) return;
    for (uint16_t row = top; row <= bottom; ++row)
        for (uint16_t col = left; col <= right; ++col)
            PutCell(static_cast<uint8_t>(row), static_cast<uint8_t>(col), ch, attr);
}

void WriteAt(uint8_t row, uint8_t col, uint8_t attr, const ShortString& text)
{
    for (uint16_t i = 0; i < text.length; ++i)
        PutCell(row, static_cast<uint8_t>(col + i), text.text[i], attr);
}

void WriteCentered(uint8_t row, uint8_t attr, const ShortString& text)
{
    WriteAt(row, CenteringColumn(text.length), attr, text);
}

void DrawFrame(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right,
               const FrameStyle& style, uint8_t attr)
{
    const uint8_t* s = style.text;
    PutCell(top, left, s[kFrameTopLeft], attr);
    PutCell(top, right, s[kFrameTopRight], attr);
    PutCell(bottom, left, s[kFrameBottomLeft], attr);
    PutCell(bottom, right, s[kFrameBottomRight], attr);
    for (uint16_t col = left + 1; col + 1 <= right; ++col) {
        PutCell(top, static_cast<uint8_t>(col), s[kFrameTop], attr);
        PutCell(bottom, static_cast<uint8_t>(col), s[kFrameBottom], attr);
    }
    for (uint16_t row = top + 1; row + 1 <= bottom; ++row) {
        PutCell(static_cast<uint8_t>(row), left, s[kFrameLeft], attr);
        PutCell(static_cast<uint8_t>(row), right, s[kFrameRight], attr);
    }
}

void HideCursor() { BiosSetCursor(kHiddenCursorRow, 0); }

void SetBlink(uint8_t flag) { BiosSetBlink(flag); }

void ResetTextMode() { BiosSetTextMode(); }

uint16_t ReadKey() { return BiosReadKey(); }

}  // namespace zuv
