// The terminal shows a command-line word as the user typed it: the terminal's
// UTF-8 in the screen's code page.
#include "../platform.h"
#include "../posix/posix.h"
#include "typed_names.h"

uint8_t CommandWordShown(uint8_t index, uint8_t* text)
{
    return PutShownWord(CodePageName(CommandWordBytes(index)), text);
}
