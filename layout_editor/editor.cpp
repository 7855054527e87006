#include "editor.h"

#include "key_panel.h"
#include "layout/layout_file.h"
#include "platform/platform.h"
#include "save_prompt.h"
#include "runtime/makers_notice.h"
#include "screen/screen.h"
#include "runtime/standard_output.h"
#include "screen/windows.h"

namespace zuv {

ShortString ProgramTitle;
ShortString LayoutFileName;
ShortString LayoutShownName;
uint16_t GridRow;
uint16_t GridColumn;
uint16_t CurrentRecord;
bool LayoutModified;

const uint8_t KeysPerRow[kGridRows] = {13, 12, 11, 11};

namespace {

const char kProgramTitle[] = "ZUV 3.1 Keyboard Editor";
static_assert(sizeof kMakersNotice - 1 == 33, "the title line is centred for a 33-character notice");
const uint8_t kTitleGap = 13;
const char kDefaultFileName[] = "ZUV.KBD";
const char kUsage[] = "Использование: ZUVKBD [Filename.KBD]";
const char kNotFoundBefore[] = "Файл \"";
const char kNotFoundAfter[] = "\" не найден";
const char kBadFormat[] = "Bad File Format\r\n";
const char kHint[] = "        \x1B,\x1A,\x19,\x18 - Перемещение  ENTER - Редактировать  ESC - Выход";

const uint8_t kFatalAttr = 0x4F;
const uint8_t kFatalTextAttr = 0x4E;
const uint8_t kMainWindowAttr = 0x1F;
const uint8_t kMainWindowTitleAttr = 0x1B;
const char kMainWindowFrame[] = "╔═╗║║╚═╝";
const uint8_t kKeyboardAttr = 0x1B;
const uint8_t kKeyboardColumn = 13;
const uint8_t kKeyboardTop = 3;
const uint8_t kPanelAttr = 0x1E;
const uint8_t kPanelColumn = 5;
const uint8_t kPanelTop = 13;
const uint8_t kHighlightAttr = 0x70;
const uint8_t kKeyCells = 3;

const char* const kKeyboard[] = {
    "┌───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┐",
    "│ ` │ 1 │ 2 │ 3 │ 4 │ 5 │ 6 │ 7 │ 8 │ 9 │ 0 │ - │ = │",
    "└─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┘",
    "  │ q │ w │ e │ r │ t │ y │ u │ i │ o │ p │ [ │ ] │  ",
    "  └─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┘  ",
    "    │ a │ s │ d │ f │ g │ h │ j │ k │ l │ ; │ ' │    ",
    "    └─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┐  ",
    "      │ z │ x │ c │ v │ b │ n │ m │ , │ . │ / │ \\ │  ",
    "      └───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┘  ",
};

const char* const kPanel[] = {
    "┌─────────────────────┬────────────────┬─────────────────┬───────────┐",
    "│       Режим         │ нижний регистр │ верхний регистр │ Caps Lock │",
    "├─────────────────────┼────────────────┼─────────────────┼───────────┤",
    "│     нормальный      │                │                 │           │",
    "├─────────────────────┼────────────────┼─────────────────┼───────────┤",
    "│   русские буквы     │                │                 │           │",
    "├─────────────────────┼────────────────┼─────────────────┼───────────┘",
    "│  рисование рамок    │                │                 │",
    "└─────────────────────┴────────────────┴─────────────────┘",
};

void WriteLines(const char* const* lines, uint8_t count, uint8_t top, uint8_t col, uint8_t attr)
{
    for (uint8_t i = 0; i < count; ++i) WriteAt(static_cast<uint8_t>(top + i), col, attr, Text(lines[i]));
}

ShortString NotFoundText()
{
    ShortString text = Text(kNotFoundBefore);
    ShortString tail = Text(kNotFoundAfter);
    Append(text, ShortenedName(LayoutShownName, kWidestMessageBox - 3 - text.length - tail.length));
    Append(text, tail);
    return text;
}

void ReadCommandLine()
{
    if (CommandWordCount() >= 2) FatalMessage(Text(kUsage));
    if (CommandWordCount() == 1) {
        LayoutShownName.length = CommandWordShown(0, LayoutShownName.text);
        // A name too long to hold names no file the editor could open.
        if (!CommandWord(0, LayoutFileName.text, &LayoutFileName.length)) FatalMessage(NotFoundText());
    } else {
        LayoutFileName = Text(kDefaultFileName);
        LayoutShownName = LayoutFileName;
    }
}

void LoadOrStop()
{
    switch (LoadLayout(LayoutFileName)) {
    case NotFound:
        FatalMessage(NotFoundText());
    case BadSignature:
        WriteStandardOutput(Text(kBadFormat));
        ProcessExit(0);
    case Loaded:
        break;
    }
}

void DrawEditorScreen()
{
    SetBlink(0);
    ShortString title = ProgramTitle;
    for (uint8_t i = 0; i < kTitleGap; ++i) AppendChar(title, ' ');
    Append(title, Text(kMakersNotice));
    DrawBackdrop(title, Text(kHint));
    OpenWindow(1, 0, kScreenRows - 2, kScreenColumns - 1, kMainWindowAttr, kMainWindowTitleAttr,
               Text(kMainWindowFrame), Text(""), kNoShadow);
    WriteLines(kKeyboard, sizeof kKeyboard / sizeof kKeyboard[0], kKeyboardTop, kKeyboardColumn,
               kKeyboardAttr);
    WriteLines(kPanel, sizeof kPanel / sizeof kPanel[0], kPanelTop, kPanelColumn, kPanelAttr);
}

uint8_t KeyRow() { return static_cast<uint8_t>(2 * GridRow + 2); }
uint8_t KeyColumn() { return static_cast<uint8_t>(4 * GridColumn + 2 * GridRow + 8); }

void MarkKey(uint8_t attr)
{
    for (uint8_t i = 0; i < kKeyCells; ++i) PutAttr(KeyRow(), static_cast<uint8_t>(KeyColumn() + i), attr);
}

void MoveGridCursor(uint16_t key)
{
    if (key == kKeyUp && GridRow > 1) --GridRow;
    if (key == kKeyDown && GridRow < kGridRows) ++GridRow;
    if (key == kKeyLeft && GridColumn > 1) --GridColumn;
    if (key == kKeyRight) ++GridColumn;
    if (GridColumn > KeysPerRow[GridRow - 1]) GridColumn = KeysPerRow[GridRow - 1];
}

[[noreturn]] void RunKeyGrid()
{
    GridColumn = 1;
    GridRow = 1;
    for (;;) {
        CurrentRecord = FindRecord(GetChar(KeyRow(), static_cast<uint8_t>(KeyColumn() + 1)));
        MarkKey(kHighlightAttr);
        ShowKeyPanel();
        uint16_t key = ReadKey();
        MarkKey(kKeyboardAttr);
        if (key == kKeyEsc) {
            if (LayoutModified) AskSave();
            ExitProgram();
        }
        MoveGridCursor(key);
        if (key == kKeyEnter && CurrentRecord != kNoRecord) EditKeyRecord();
    }
}

}  // namespace

ShortString ShortenedName(const ShortString& name, uint8_t room)
{
    if (name.length <= room) return name;
    const uint8_t kEllipsisLength = 3;
    uint8_t keep = static_cast<uint8_t>(room - kEllipsisLength);
    uint8_t head = keep / 2;
    uint8_t tail = static_cast<uint8_t>(keep - head);
    ShortString shortened = BytesText(name.text, head);
    Append(shortened, Text("..."));
    Append(shortened, BytesText(name.text + name.length - tail, tail));
    return shortened;
}

uint16_t FindRecord(uint8_t cap)
{
    for (uint16_t record = kFirstRecord; record <= kLastRecord; record += kRecordBytes)
        if (LayoutImage[record + kKeyCap] == cap) return record;
    return kNoRecord;
}

void FatalMessage(const ShortString& text)
{
    MessageBox(kFatalAttr, kFatalTextAttr, ProgramTitle, text);
    ReadKey();
    ExitProgram();
}

void RunLayoutEditor()
{
    ProgramTitle = Text(kProgramTitle);
    ReadCommandLine();
    LoadOrStop();
    DrawEditorScreen();
    RunKeyGrid();
}

}  // namespace zuv
