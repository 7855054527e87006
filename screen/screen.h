// The 80x25 text screen: single cells, boxes, texts, frames, the cursor, the
// blink switch, the text mode and the keyboard. Nothing is clipped: callers
// keep their coordinates on the screen.
#ifndef ZUV_SCREEN_SCREEN_H
#define ZUV_SCREEN_SCREEN_H

#include <stdint.h>

#include "platform/platform.h"
#include "runtime/short_string.h"

namespace zuv {

// The eight characters of a frame: top-left, top, top-right, left, right,
// bottom-left, bottom, bottom-right.
typedef ShortString FrameStyle;
enum : uint8_t {
    kFrameTopLeft = 0, kFrameTop, kFrameTopRight, kFrameLeft,
    kFrameRight, kFrameBottomLeft, kFrameBottom, kFrameBottomRight,
};

void PutChar(uint8_t row, uint8_t col, uint8_t ch);
void PutAttr(uint8_t row, uint8_t col, uint8_t attr);
void PutCell(uint8_t row, uint8_t col, uint8_t ch, uint8_t attr);
uint8_t GetChar(uint8_t row, uint8_t col);
uint8_t GetAttr(uint8_t row, uint8_t col);

void FillBox(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t attr, uint8_t ch);
void WriteAt(uint8_t row, uint8_t col, uint8_t attr, const ShortString& text);
void WriteCentered(uint8_t row, uint8_t attr, const ShortString& text);
void DrawFrame(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right,
               const FrameStyle& style, uint8_t attr);

void HideCursor();
void SetBlink(uint8_t flag);
void ResetTextMode();
uint16_t ReadKey();

// Byte offset of a cell in the screen buffer.
uint16_t CellOffset(uint8_t row, uint8_t col);

}  // namespace zuv

#endif
