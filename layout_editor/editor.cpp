#include "editor.h"

#include "editor_state.h"
#include "key_panel.h"
#include "layout/key_caps.h"
#include "layout/layout_image.h"
#include "platform/platform.h"
#include "runtime/makers_notice.h"
#include "runtime/standard_output.h"
#include "runtime/text.h"
#include "save_prompt.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace zuv {

namespace {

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

// The keyboard and the panel frame as row descriptions: each row ends in "\n";
// "n{text}" is text n times; "@" is the next key cap. Written out in full
// they would take several times the room in the .COM file.
const char kKeyboard[] =
    "┌12{───┬}───┐\n"
    "│13{ @ │}\n"
    "└12{─┬─┴}─┬─┘\n"
    "  │12{ @ │}  \n"
    "  └11{─┬─┴}─┬─┘  \n"
    "    │11{ @ │}    \n"
    "    └11{─┬─┴}─┐  \n"
    "6{ }│11{ @ │}  \n"
    "6{ }└10{───┴}───┘  \n";
const char kPanel[] =
    "┌21{─}┬16{─}┬17{─}┬11{─}┐\n"
    "│7{ }Режим9{ }│ нижний регистр │ верхний регистр │ Caps Lock │\n"
    "├21{─}┼16{─}┼17{─}┼11{─}┤\n"
    "│5{ }нормальный6{ }│16{ }│17{ }│11{ }│\n"
    "├21{─}┼16{─}┼17{─}┼11{─}┤\n"
    "│   русские буквы5{ }│16{ }│17{ }│11{ }│\n"
    "├21{─}┼16{─}┼17{─}┼11{─}┘\n"
    "│  рисование рамок    │16{ }│17{ }│\n"
    "└21{─}┴16{─}┴17{─}┘\n";

// Draws the rows of a description one below the other, each from column col.
void DrawPicture(const char* at, uint8_t row, uint8_t col, uint8_t attr)
{
    const char* cap = kKeyCaps;
    while (*at != '\0') {
        ShortString line;
        line.length = 0;
        for (; *at != '\n'; ++at) {
            uint8_t times = 0;
            while (*at >= '0' && *at <= '9') times = static_cast<uint8_t>(times * 10 + (*at++ - '0'));
            if (times == 0) {
                AppendChar(line, static_cast<uint8_t>(*at));
                continue;
            }
            const char* group = ++at;
            for (; times != 0; --times)
                for (at = group; *at != '}'; ++at) AppendChar(line, static_cast<uint8_t>(*at == '@' ? *cap++ : *at));
        }
        ++at;
        WriteAt(row++, col, attr, line);
    }
}

ShortString NotFoundText()
{
    return NameBetween(kNotFoundBefore, LayoutShownName, kNotFoundAfter, kWidestMessageBox - 3);
}

void ReadCommandLine()
{
    uint8_t words = CommandWordCount();
    if (words >= 2) FatalMessage(Text(kUsage));
    if (words == 1) {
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
    ShortString noTitle;
    noTitle.length = 0;
    OpenWindow(1, 0, kScreenRows - 2, kScreenColumns - 1, kMainWindowAttr, kMainWindowTitleAttr,
               Text(kMainWindowFrame), noTitle, kNoShadow);
    DrawPicture(kKeyboard, kKeyboardTop, kKeyboardColumn, kKeyboardAttr);
    DrawPicture(kPanel, kPanelTop, kPanelColumn, kPanelAttr);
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
    if (key == kKeyDown && GridRow < kKeyRows) ++GridRow;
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
            if (LayoutModified) AskSave(LayoutFileName, LayoutShownName);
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
