// ZUVKBD: the layout editor.
#include "layout_editor/editor.h"
#include "screen/windows.h"

void ProgramMain()
{
    InitScreen();
    RunLayoutEditor();
}
