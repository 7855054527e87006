#include "save_prompt.h"

#include "layout/layout_image.h"
#include "runtime/text.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace zuv {

namespace {

const uint8_t kTop = 10, kLeft = 20, kBottom = 14, kRight = 60;
const uint8_t kWindowAttr = 0x3E;
const uint8_t kTitleAttr = 0x3F;
const uint8_t kQuestionAttr = 0x30;
const uint8_t kChoiceAttr = 0x3B;
const uint8_t kSelectedChoiceAttr = 0x5B;
const char kFrame[] = "┌─┐││└─┘";
const char kTitleBefore[] = " Файл ";
const char kTitleAfter[] = " был изменен ";
const char kQuestion[] = "Сохранить?";
const uint8_t kAnswerRow = 12;
const uint8_t kQuestionColumn = 22, kYesColumn = 37, kNoColumn = 46;
enum : uint8_t { kYes = 1 };

// The longest title whose centring on the window keeps it, with its two
// blanks, within the row.
const uint8_t kLongestTitle = 76;

}  // namespace

void AskSave(const ShortString& fileName, const ShortString& shownName)
{
    OpenWindow(kTop, kLeft, kBottom, kRight, kWindowAttr, kTitleAttr, Text(kFrame),
               NameBetween(kTitleBefore, shownName, kTitleAfter, kLongestTitle), kWithShadow);
    WriteAt(kAnswerRow, kQuestionColumn, kQuestionAttr, Text(kQuestion));
    MenuReset(kChoiceAttr, kSelectedChoiceAttr);
    MenuAdd(kAnswerRow, kYesColumn, Text("Да"));
    MenuAdd(kAnswerRow, kNoColumn, Text("Нет"));
    if (MenuRun(kYes) == kYes) SaveLayout(fileName);
    CloseWindow();
}

}  // namespace zuv
