#include "editor.h"

#include "editor_state.h"
#include "key_panel.h"
#include "layout/layout_file.h"
#include "platform/platform.h"
#include "runtime/makers_notice.h"
#include "runtime/standard_output.h"
#include "runtime/text.h"
#include "save_prompt.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace zuv {

namespace {

enum : uint8_t { kGridRows = 4 };
const uint8_t KeysPerRow[kGridRows] = {13, 12, 11, 11};
uint16_t GridRow;
uint16_t GridColumn;

const char kProgramTitle[] = "ZUV 3.1 Keyboard Editor";
const uint8_t kTitleGap = 13;
const char kDefaultFileName[] = "ZUV.KBD";
const char kUsage[] = "Использование: ZUVKBD [Filename.KBD]";
const char kNotFoundBefore[] = "Файл \"";
const char kNotFoundAfter[] = "\" не найден";
const char kBadFormat[] = "Bad File Format\r\n";
const char kHint[] = "        \x1B,\x1A,\x19,\x18 - Перемещение  ENTER - Редактировать  ESC - Выход";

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

void ReadCommandLine()
{
    if (CommandWordCount() >= 2) FatalMessage(Text(kUsage));
    if (CommandWordCount() == 1) {
        LayoutFileName.length = CommandWord(0, LayoutFileName.text);
    } else {
        LayoutFileName = Text(kDefaultFileName);
    }
}

ShortString NotFoundText()
{
    ShortString text = Text(kNotFoundBefore);
    ShortString tail = Text(kNotFoundAfter);
    Append(text, ShortenedName(LayoutFileName, kWidestMessageBox - 3 - text.length - tail.length));
    Append(text, tail);
    return text;
}

void LoadOrStop()
{
    switch (LoadLayout(LayoutFileName)) {
    case LoadOutcome::NotFound:
        FatalMessage(NotFoundText());
    case LoadOutcome::BadSignature:
        WriteStandardOutput(Text(kBadFormat));
        ProcessExit(0);
    case LoadOutcome::Loaded:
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
        // The cap is read back from the drawn keyboard on purpose: the picture
        // alone says which key sits where, so a layout whose records come in
        // any order, or lack a key, still finds the right record (or none).
        CurrentRecord = FindRecord(GetChar(KeyRow(), static_cast<uint8_t>(KeyColumn() + 1)));
        MarkKey(kHighlightAttr);
        ShowKeyPanel(CurrentRecord);
        uint16_t key = ReadKey();
        MarkKey(kKeyboardAttr);
        if (key == kKeyEsc) {
            if (LayoutModified) AskSave(LayoutFileName);
            ExitProgram();
        }
        MoveGridCursor(key);
        if (key == kKeyEnter && CurrentRecord != kNoRecord && EditKeyRecord(CurrentRecord)) LayoutModified = true;
    }
}

}  // namespace

void RunLayoutEditor()
{
    ProgramTitle = Text(kProgramTitle);
    ReadCommandLine();
    LoadOrStop();
    DrawEditorScreen();
    RunKeyGrid();
}

}  // namespace zuv
