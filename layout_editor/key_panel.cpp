#include "key_panel.h"

#include "layout/layout_image.h"
#include "layout/modes.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "symbol_picker.h"

namespace zuv {

namespace {

// A row for each mode, two apart: its lower and its upper case, then its Caps
// Lock switch when it has one.
enum : uint8_t { kFirstItemRow = 16, kLowerColumn = 34, kUpperColumn = 52, kSwitchColumn = 63 };

constexpr uint8_t PanelItemCount()
{
    uint8_t count = 0;
    for (const ModeFields& mode : kModes) count = static_cast<uint8_t>(count + (mode.capsBit != 0 ? 3 : 2));
    return count;
}

enum : uint8_t { kPanelItems = PanelItemCount() };

struct Item {
    uint8_t field;    // the record byte it shows, kCapsFlags for a switch
    uint8_t capsBit;  // a switch's bit of it, 0 for a character
    uint8_t row;
    uint8_t column;
};

struct Panel {
    Item item[kPanelItems];
};

constexpr Panel PanelLayout()
{
    Panel panel = {};
    uint8_t i = 0;
    for (uint8_t m = 0; m < kModeCount; ++m) {
        const ModeFields& mode = kModes[m];
        uint8_t row = static_cast<uint8_t>(kFirstItemRow + 2 * m);
        panel.item[i++] = {mode.lower, 0, row, kLowerColumn};
        panel.item[i++] = {mode.upper, 0, row, kUpperColumn};
        if (mode.capsBit != 0) panel.item[i++] = {kCapsFlags, mode.capsBit, row, kSwitchColumn};
    }
    return panel;
}

constexpr Panel PanelItems = PanelLayout();

const uint8_t kItemAttr = 0x1B;
const uint8_t kSelectedItemAttr = 0x70;
const char kCapsOn[] = "учитывать";
const char kCapsOff[] = "не учит. ";

ShortString ItemText(uint16_t record, const Item& shown)
{
    if (record == kNoRecord) return Text(shown.capsBit != 0 ? "         " : " ");
    uint8_t value = LayoutImage[record + shown.field];
    if (shown.capsBit != 0) return Text((value & shown.capsBit) ? kCapsOn : kCapsOff);
    return CharText(value);
}

}  // namespace

void ShowKeyPanel(uint16_t record)
{
    MenuReset(kItemAttr, kSelectedItemAttr);
    for (const Item& item : PanelItems.item) MenuAdd(item.row, item.column, ItemText(record, item));
}

bool EditKeyRecord(uint16_t record)
{
    bool edited = false;
    uint8_t item = 1;
    for (;;) {
        item = MenuRun(item);
        if (item == kMenuEscaped) return edited;
        const Item& chosen = PanelItems.item[item - 1];  // the menu counts from 1
        uint8_t& field = LayoutImage[record + chosen.field];
        if (chosen.capsBit != 0) {
            field = static_cast<uint8_t>(field ^ chosen.capsBit);
        } else {
            field = PickSymbol(field);
        }
        edited = true;
        ShowKeyPanel(record);
    }
}

}  // namespace zuv
