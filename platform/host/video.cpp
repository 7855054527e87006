// The cell buffer and the video BIOS: memory the terminal shows.
#include "../platform.h"
#include "screen_state.h"
#include "terminal.h"

namespace {

const uint8_t kBlank = ' ';
const uint8_t kNormalAttribute = 0x07;

uint8_t Cells[kCellBufferBytes];
bool CellsReady;
uint8_t CursorRow;
uint8_t CursorColumn;
bool Blinking = true;

void BlankCells()
{
    for (size_t i = 0; i < kCellBufferBytes; i += 2) {
        Cells[i] = kBlank;
        Cells[i + 1] = kNormalAttribute;
    }
}

// The buffer starts blank, as after a DOS CLS.
void PrepareCells()
{
    if (CellsReady) return;
    BlankCells();
    CellsReady = true;
}

// The first touch of the screen takes over the terminal. A machine without
// a terminal still has the memory; it finds out at the first key read.
void Touch()
{
    PrepareCells();
    TerminalStart();
}

// Offsets are 16-bit and the buffer is smaller than 64K.
bool Inside(uint32_t offset) { return offset < kCellBufferBytes; }

}  // namespace

ScreenState CurrentScreen()
{
    PrepareCells();
    return ScreenState{Cells, CursorRow, CursorColumn, Blinking};
}

void VideoPoke(uint16_t offset, uint8_t value)
{
    Touch();
    if (Inside(offset)) Cells[offset] = value;
}

uint8_t VideoPeek(uint16_t offset)
{
    Touch();
    return Inside(offset) ? Cells[offset] : 0;
}

void VideoPut(uint16_t offset, const uint8_t* bytes, uint16_t count)
{
    Touch();
    for (uint32_t i = 0; i < count && Inside(offset + i); ++i) Cells[offset + i] = bytes[i];
}

void VideoGet(uint16_t offset, uint8_t* bytes, uint16_t count)
{
    Touch();
    for (uint32_t i = 0; i < count; ++i) bytes[i] = Inside(offset + i) ? Cells[offset + i] : 0;
}

void BiosSetCursor(uint8_t row, uint8_t column)
{
    Touch();
    CursorRow = row;
    CursorColumn = column;
}

void BiosSetBlink(uint8_t flag)
{
    Touch();
    Blinking = flag != 0;
}

void BiosSetTextMode()
{
    Touch();
    BlankCells();
    CursorRow = 0;
    CursorColumn = 0;
    Blinking = true;  // a mode set turns Blinking back on, as on a VGA
}
