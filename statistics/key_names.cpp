#include "key_names.h"

#include "driver_stats.h"

namespace zuv {

namespace {

// The 88 names one after the other, each ended by its NUL: one string
// instead of a table of 88 pointers, which in the .COM file took more room
// than the names.
const char kKeyNames[] =
    "Esc\0"
    "1 !\0" "2 @\0" "3 #\0" "4 $\0" "5 %\0" "6 ^\0" "7 &\0" "8 *\0" "9 (\0" "0 )\0" "- _\0" "+ =\0"
    "BackSpace\0" "Tab\0"
    "Q\0" "W\0" "E\0" "R\0" "T\0" "Y\0" "U\0" "I\0" "O\0" "P\0"
    "[ {\0" "] }\0" "Enter\0" "Ctrl\0"
    "A\0" "S\0" "D\0" "F\0" "G\0" "H\0" "J\0" "K\0" "L\0"
    "; :\0" "\" '\0" "` ~\0"
    "Shift (L)\0"
    "\\ |\0"
    "Z\0" "X\0" "C\0" "V\0" "B\0" "N\0" "M\0"
    ", <\0" ". >\0" "/ ?\0"
    "Shift (R)\0" "PrintScrn\0" "Alt\0" "Space\0" "CapsLock\0"
    "F1\0" "F2\0" "F3\0" "F4\0" "F5\0" "F6\0" "F7\0" "F8\0" "F9\0" "F10\0"
    "NumLock\0" "ScrollLock\0"
    // The keypad: its digit under each name, arrows drawn as on the cap.
    "Home [7]\0" "\x18    [8]\0" "PgUp [9]\0" "K -\0"
    "\x11─   [4]\0" "     [5]\0" "─\x10   [6]\0" "K +\0"
    "End  [1]\0" "\x19    [2]\0" "PgDn [3]\0"
    "Ins  [0]\0" "Del  [.]\0"
    "SysReq\0"
    "\0"  // no key sends 85
    "\\ | (L)\0"
    "F11\0" "F12";

}  // namespace

ShortString KeyName(uint16_t scan)
{
    const char* name = kKeyNames;
    for (uint16_t skip = scan - 1; skip != 0; --skip)
        while (*name++ != '\0') {
        }
    return Text(name);
}

}  // namespace zuv
