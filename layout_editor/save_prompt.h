// The question on leaving after a change: save the layout, yes or no.
#ifndef ZUV_LAYOUT_EDITOR_SAVE_PROMPT_H
#define ZUV_LAYOUT_EDITOR_SAVE_PROMPT_H

namespace zuv {

void AskSave();

}  // namespace zuv

#endif
