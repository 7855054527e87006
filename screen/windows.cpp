#include "windows.h"

#include "platform/platform.h"
#include "runtime/heap.h"

namespace zuv {

namespace {

struct SavedWindow {
    uint8_t top;
    uint8_t left;
    uint8_t bottom;  // includes the shadow's row
    uint8_t right;   // includes the shadow's two columns
    uint8_t* cells;
    SavedWindow* next;
};

SavedWindow* TopWindow;
uint16_t WindowCount;

const uint8_t kBlank = 0x20;
const uint8_t kShadowRows = 1;
const uint8_t kShadowColumns = 2;
const uint8_t kBackdropAttr = 0x70;
const uint8_t kBackdropFieldAttr = 0x1F;
const uint8_t kBackdropFieldChar = 0xB0;  // light shade
const char kMessageBoxFrame[] = "┌─╖│║╘═╝";
// The backdrop's frame is blank: its top row is the title bar.
const char kBackdropFrame[] = "        ";
const uint8_t kMessageBoxTop = 8;
const uint8_t kMessageBoxBottom = 12;
const uint8_t kMessageBoxTextRow = 10;

uint16_t RowRunBytes(const SavedWindow& w) { return static_cast<uint16_t>((w.right - w.left + 1) * 2); }

uint16_t SavedBytes(const SavedWindow& w)
{
    return static_cast<uint16_t>((w.bottom - w.top + 1) * RowRunBytes(w));
}

void CastShadow(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right)
{
    for (uint16_t row = top + 1; row <= bottom + kShadowRows; ++row)
        for (uint8_t i = 1; i <= kShadowColumns; ++i) {
            uint8_t r = static_cast<uint8_t>(row);
            uint8_t c = static_cast<uint8_t>(right + i);
            PutAttr(r, c, ShadowAttr(GetAttr(r, c)));
        }
    uint8_t below = static_cast<uint8_t>(bottom + kShadowRows);
    for (uint16_t col = left + 2; col <= right; ++col) {
        uint8_t c = static_cast<uint8_t>(col);
        PutAttr(below, c, ShadowAttr(GetAttr(below, c)));
    }
}

}  // namespace

void InitScreen()
{
    TopWindow = nullptr;
    WindowCount = 0;
}

uint8_t ShadowAttr(uint8_t attr) { return attr >= 0x08 ? static_cast<uint8_t>(attr & 0x07) : 0x00; }

void OpenWindow(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t attr,
                uint8_t titleAttr, const FrameStyle& style, const ShortString& title,
                uint8_t shadow)
{
    ++WindowCount;
    SavedWindow* window = static_cast<SavedWindow*>(GetMem(sizeof(SavedWindow)));
    window->next = TopWindow;
    TopWindow = window;
    window->top = top;
    window->left = left;
    window->bottom = shadow ? static_cast<uint8_t>(bottom + kShadowRows) : bottom;
    window->right = shadow ? static_cast<uint8_t>(right + kShadowColumns) : right;
    window->cells = static_cast<uint8_t*>(GetMem(SavedBytes(*window)));

    uint16_t run = RowRunBytes(*window);
    uint8_t* saved = window->cells;
    for (uint16_t row = window->top; row <= window->bottom; ++row, saved += run)
        VideoGet(CellOffset(static_cast<uint8_t>(row), window->left), saved, run);

    DrawFrame(top, left, bottom, right, style, attr);
    FillBox(static_cast<uint8_t>(top + 1), static_cast<uint8_t>(left + 1),
            static_cast<uint8_t>(bottom - 1), static_cast<uint8_t>(right - 1), attr, kBlank);
    if (title.length != 0) {
        ShortString padded = CharText(kBlank);
        Append(padded, title);
        AppendChar(padded, kBlank);
        int16_t spare = static_cast<int16_t>(right - left - title.length);
        WriteAt(top, static_cast<uint8_t>(left + spare / 2), titleAttr, padded);
    }
    if (shadow) CastShadow(top, left, bottom, right);
}

void CloseWindow()
{
    if (WindowCount == 0) return;
    --WindowCount;
    SavedWindow* window = TopWindow;
    uint16_t run = RowRunBytes(*window);
    const uint8_t* saved = window->cells;
    for (uint16_t row = window->top; row <= window->bottom; ++row, saved += run)
        VideoPut(CellOffset(static_cast<uint8_t>(row), window->left), saved, run);
    FreeMem(window->cells, SavedBytes(*window));
    TopWindow = window->next;
    FreeMem(window, sizeof(SavedWindow));
}

void CloseAllWindows()
{
    while (WindowCount != 0) CloseWindow();
}

void MessageBox(uint8_t attr, uint8_t textAttr, const ShortString& title, const ShortString& text)
{
    uint16_t width = text.length + 3;
    if (title.length + 7 > width) width = title.length + 7;
    // A box too wide for the screen keeps its shadow on the screen; title and
    // text are then cut at the frame instead of running off the row.
    if (width > kWidestMessageBox) width = kWidestMessageBox;
    uint8_t col = static_cast<uint8_t>((kScreenColumns - width) / 2);
    ShortString shownTitle = title;
    if (shownTitle.length + 7 > width) shownTitle.length = static_cast<uint8_t>(width - 7);
    ShortString shownText = text;
    if (shownText.length + 3 > width) shownText.length = static_cast<uint8_t>(width - 3);
    OpenWindow(kMessageBoxTop, col, kMessageBoxBottom, static_cast<uint8_t>(col + width), attr,
               textAttr, Text(kMessageBoxFrame), shownTitle, kWithShadow);
    WriteAt(kMessageBoxTextRow, static_cast<uint8_t>(col + 2), textAttr, shownText);
}

void DrawBackdrop(const ShortString& title, const ShortString& hint)
{
    HideCursor();
    OpenWindow(0, 0, kScreenRows - 1, kScreenColumns - 1, kBackdropAttr, kBackdropAttr, Text(kBackdropFrame),
               title, kNoShadow);
    FillBox(1, 0, kScreenRows - 2, kScreenColumns - 1, kBackdropFieldAttr, kBackdropFieldChar);
    WriteCentered(kScreenRows - 1, kBackdropAttr, hint);
}

void ExitProgram()
{
    CloseAllWindows();
    ProcessExit(0);
}

}  // namespace zuv
