#include "editor_state.h"

#include "screen/screen.h"
#include "screen/windows.h"

namespace zuv {

ShortString ProgramTitle;
ShortString LayoutFileName;
ShortString LayoutShownName;
uint16_t CurrentRecord;
bool LayoutModified;

namespace {
const uint8_t kFatalAttr = 0x4F;
const uint8_t kFatalTextAttr = 0x4E;
}  // namespace

void FatalMessage(const ShortString& text)
{
    MessageBox(kFatalAttr, kFatalTextAttr, ProgramTitle, text);
    ReadKey();
    ExitProgram();
}

}  // namespace zuv
