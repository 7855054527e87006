#include "menu.h"

#include "screen.h"

namespace zuv {

namespace {

struct MenuItem {
    uint8_t row;
    uint8_t column;
    ShortString text;  // with the blank before and after, as drawn
};

MenuItem MenuItems[kMenuSlots];
uint8_t MenuCount;
uint8_t NormalAttr;
uint8_t SelectedAttr;

}  // namespace

void MenuReset(uint8_t normalAttr, uint8_t selectedAttr)
{
    NormalAttr = normalAttr;
    SelectedAttr = selectedAttr;
    MenuCount = 0;
}

void MenuAdd(uint8_t row, uint8_t col, const ShortString& text)
{
    if (MenuCount == kMenuSlots) return;
    MenuItem& item = MenuItems[MenuCount++];
    item.row = row;
    item.column = col;
    item.text = CharText(' ');
    Append(item.text, text);
    AppendChar(item.text, ' ');
    WriteAt(row, col, NormalAttr, item.text);
}

uint8_t MenuRun(uint8_t start)
{
    uint8_t current = start;
    for (;;) {
        for (uint8_t i = 1; i <= MenuCount; ++i) {
            const MenuItem& item = MenuItems[i - 1];
            WriteAt(item.row, item.column, i == current ? SelectedAttr : NormalAttr, item.text);
        }
        uint16_t key = ReadKey();
        if (key == kKeyEnter) return current;
        if (key == kKeyEsc) return kMenuEscaped;
        if (key == kKeyUp || key == kKeyLeft) --current;
        if (current == 0) current = MenuCount;
        if (key == kKeyDown || key == kKeyRight) current = static_cast<uint8_t>(current % MenuCount + 1);
        if (key == kKeyHome) current = 1;
        if (key == kKeyEnd) current = MenuCount;
    }
}

}  // namespace zuv
