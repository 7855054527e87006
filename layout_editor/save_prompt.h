// The question on leaving after a change: save the layout, yes or no.
#ifndef ZUV_LAYOUT_EDITOR_SAVE_PROMPT_H
#define ZUV_LAYOUT_EDITOR_SAVE_PROMPT_H

#include "runtime/short_string.h"

namespace zuv {

// Asks whether to write LayoutImage back to the file fileName, named in the
// title as shownName (the name as the user typed it); saves on yes.
void AskSave(const ShortString& fileName, const ShortString& shownName);

}  // namespace zuv

#endif
