// ZUVKBD's start-up and its key grid.
#ifndef ZUV_LAYOUT_EDITOR_EDITOR_H
#define ZUV_LAYOUT_EDITOR_EDITOR_H

namespace zuv {

// The whole run of the editor; it ends the program.
[[noreturn]] void RunLayoutEditor();

}  // namespace zuv

#endif
