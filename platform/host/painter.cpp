#include "painter.h"

#include <string.h>

#include "../platform.h"
#include "colour_pairs.h"
#include "codepage/cp866.h"
#include "curses_api.h"

namespace {

uint8_t PaintedCells[kVisibleScreenBytes];
bool PaintedBlinking;

cchar_t CellOf(uint8_t character, uint8_t attribute, bool blinking, ColourDepth depth)
{
    CellLook look = LookOf(attribute, blinking, depth);
    short pair;
    // Out of pairs: the same cell with fewer colours.
    while (!FindColourPair(look, &pair)) {
        depth = PoorerDepth(depth);
        look = LookOf(attribute, blinking, depth);
    }
    attr_t attributes = A_NORMAL;
    if (look.bold) attributes |= A_BOLD;
    if (look.blink) attributes |= A_BLINK;
    if (look.reverse) attributes |= A_REVERSE;
    wchar_t text[2] = {static_cast<wchar_t>(zuv::Cp866Glyph(character)), L'\0'};
    cchar_t cell;
    setcchar(&cell, text, attributes, pair, nullptr);
    return cell;
}

}  // namespace

void PaintCells(const ScreenState& screen, ColourDepth depth, bool everything)
{
    if (screen.blinking != PaintedBlinking) everything = true;
    cchar_t run[kScreenColumns];
    for (int row = 0; row < kScreenRows; ++row) {
        const uint8_t* cells = screen.cells + row * kRowBytes;
        uint8_t* before = PaintedCells + row * kRowBytes;
        int column = 0;
        while (column < kScreenColumns) {
            // A run of changed cells goes to curses in one call.
            int start = column;
            int length = 0;
            while (column < kScreenColumns &&
                   (everything || memcmp(cells + column * 2, before + column * 2, 2) != 0)) {
                run[length++] = CellOf(cells[column * 2], cells[column * 2 + 1], screen.blinking, depth);
                ++column;
            }
            if (length > 0) mvwadd_wchnstr(stdscr, row, start, run, length);
            if (length == 0) ++column;
        }
    }
    memcpy(PaintedCells, screen.cells, kVisibleScreenBytes);
    PaintedBlinking = screen.blinking;
}
