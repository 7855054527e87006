#include "viewer.h"

#include "runtime/heap.h"
#include "screen.h"
#include "runtime/text.h"
#include "runtime/text_file.h"

namespace zuv {

namespace {

const uint8_t kTextAttr = 0x1B;
const uint8_t kHintAttr = 0x30;
const uint8_t kTextRows = 24;
const uint8_t kHintRow = 24;
const uint8_t kLastColumn = 79;
const uint8_t kBlank = 0x20;
// One line of the last page stays in view after a page step.
const int16_t kPageStep = kTextRows - 1;
const char kHint[] = " \x18,\x19,PgUp,PgDn - Просмотр        ESC - Выход";

uint8_t* LineBuffer;
int16_t LineCount;
int16_t TopLine;

uint8_t* Slot(int16_t line) { return LineBuffer + (line - 1) * kViewerSlotBytes; }

void ReadLines(const ShortString& fileName)
{
    TextFile file;
    OpenTextToRead(file, fileName);
    LineCount = 0;
    ShortString line;
    while (LineCount < kViewerMaxLines && !TextAtEnd(file)) {
        ++LineCount;
        ReadTextLine(file, line, kViewerLineWidth);
        uint8_t* slot = Slot(LineCount);
        slot[0] = line.length;
        for (uint8_t i = 0; i < line.length; ++i) slot[1 + i] = line.text[i];
    }
    CloseText(file);
}

void DrawViewFrame()
{
    FillBox(0, 0, kHintRow, kLastColumn, kTextAttr, kBlank);
    FillBox(kHintRow, 0, kHintRow, kLastColumn, kHintAttr, kBlank);
    WriteCentered(kHintRow, kHintAttr, Text(kHint));
}

void DrawPage()
{
    for (uint8_t row = 0; row < kTextRows; ++row) {
        int16_t line = static_cast<int16_t>(TopLine + row);
        if (line > LineCount) continue;
        const uint8_t* slot = Slot(line);
        WriteAt(row, 0, kTextAttr, PadRight(BytesText(slot + 1, slot[0]), kViewerLineWidth));
    }
}

void MoveTopLine(uint16_t key)
{
    if (key == kKeyUp) TopLine = static_cast<int16_t>(TopLine - 1);
    if (key == kKeyDown) TopLine = static_cast<int16_t>(TopLine + 1);
    if (key == kKeyPgUp) TopLine = static_cast<int16_t>(TopLine - kPageStep);
    if (key == kKeyPgDn) TopLine = static_cast<int16_t>(TopLine + kPageStep);
    if (TopLine > LineCount - kPageStep) TopLine = static_cast<int16_t>(LineCount - kPageStep);
    if (TopLine < 1) TopLine = 1;
}

}  // namespace

void ViewTextFile(const ShortString& fileName)
{
    HideCursor();
    LineBuffer = static_cast<uint8_t*>(GetMem(kViewerBufferBytes));
    ReadLines(fileName);
    DrawViewFrame();
    TopLine = 1;
    for (;;) {
        DrawPage();
        uint16_t key = ReadKey();
        MoveTopLine(key);
        if (key == kKeyEsc) break;
    }
    FreeMem(LineBuffer, kViewerBufferBytes);
    LineBuffer = nullptr;
}

}  // namespace zuv
