// ZUVKBD: the layout editor.
#include "layout_editor/editor.h"
#include "platform/platform.h"
#include "screen/windows.h"

void ProgramMain()
{
    zuv::InitScreen();
    zuv::RunLayoutEditor();
}
