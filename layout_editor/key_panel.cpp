#include "key_panel.h"

#include "layout/layout_image.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "symbol_picker.h"

namespace zuv {

namespace {

enum : uint8_t { kPanelItems = 8, kNormalCapsItem = 3 };

// The record byte each item shows (kCapsFlags for the two switches).
const uint8_t PanelItemField[kPanelItems] = {
    kNormalLower, kNormalUpper, kCapsFlags, kRussianLower, kRussianUpper, kCapsFlags, kFrameLower, kFrameUpper,
};

struct ItemPlace {
    uint8_t row;
    uint8_t column;
};

const ItemPlace kItemPlaces[kPanelItems] = {
    {16, 34}, {16, 52}, {16, 63}, {18, 34}, {18, 52}, {18, 63}, {20, 34}, {20, 52},
};

const uint8_t kItemAttr = 0x1B;
const uint8_t kSelectedItemAttr = 0x70;
const char kCapsOn[] = "учитывать";
const char kCapsOff[] = "не учит. ";

uint8_t CapsBit(uint8_t item) { return item == kNormalCapsItem ? kCapsNormal : kCapsRussian; }

bool IsSwitch(uint8_t item) { return PanelItemField[item - 1] == kCapsFlags; }

ShortString ItemText(uint16_t record, uint8_t item)
{
    if (record == kNoRecord) return Text(IsSwitch(item) ? "         " : " ");
    uint8_t value = LayoutImage[record + PanelItemField[item - 1]];
    if (IsSwitch(item)) return Text((value & CapsBit(item)) ? kCapsOn : kCapsOff);
    return CharText(value);
}

}  // namespace

void ShowKeyPanel(uint16_t record)
{
    MenuReset(kItemAttr, kSelectedItemAttr);
    for (uint8_t item = 1; item <= kPanelItems; ++item)
        MenuAdd(kItemPlaces[item - 1].row, kItemPlaces[item - 1].column, ItemText(record, item));
}

bool EditKeyRecord(uint16_t record)
{
    bool edited = false;
    uint8_t item = 1;
    for (;;) {
        item = MenuRun(item);
        if (item == kMenuEscaped) return edited;
        uint8_t& field = LayoutImage[record + PanelItemField[item - 1]];
        if (IsSwitch(item)) {
            field = static_cast<uint8_t>(field ^ CapsBit(item));
        } else {
            field = PickSymbol(field);
        }
        edited = true;
        ShowKeyPanel(record);
    }
}

}  // namespace zuv
