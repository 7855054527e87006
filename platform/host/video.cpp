// The cell buffer and the video BIOS: memory the terminal shows.
#include "../platform.h"
#include "screen_state.h"
#include "terminal.h"

namespace {

const uint8_t kBlank = ' ';
const uint8_t kNormalAttribute = 0x07;

uint8_t cells[kCellBufferBytes];
bool cellsReady;
uint8_t cursorRow;
uint8_t cursorColumn;
bool blinking = true;

void BlankCells()
{
    for (size_t i = 0; i < kCellBufferBytes; i += 2) {
        cells[i] = kBlank;
        cells[i + 1] = kNormalAttribute;
    }
}

// The buffer starts blank, as after a DOS CLS.
void PrepareCells()
{
    if (cellsReady) return;
    BlankCells();
    cellsReady = true;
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
    return ScreenState{cells, cursorRow, cursorColumn, blinking};
}

void VideoPoke(uint16_t offset, uint8_t value)
{
    Touch();
    if (Inside(offset)) cells[offset] = value;
}

uint8_t VideoPeek(uint16_t offset)
{
    Touch();
    return Inside(offset) ? cells[offset] : 0;
}

void VideoPut(uint16_t offset, const uint8_t* bytes, uint16_t count)
{
    Touch();
    for (uint32_t i = 0; i < count && Inside(offset + i); ++i) cells[offset + i] = bytes[i];
}

void VideoGet(uint16_t offset, uint8_t* bytes, uint16_t count)
{
    Touch();
    for (uint32_t i = 0; i < count; ++i) bytes[i] = Inside(offset + i) ? cells[offset + i] : 0;
}

void BiosSetCursor(uint8_t row, uint8_t column)
{
    Touch();
    cursorRow = row;
    cursorColumn = column;
}

void BiosSetBlink(uint8_t flag)
{
    Touch();
    blinking = flag != 0;
}

void BiosSetTextMode()
{
    Touch();
    BlankCells();
    cursorRow = 0;
    cursorColumn = 0;
    blinking = true;  // a mode set turns blinking back on, as on a VGA
}
