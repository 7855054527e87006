#include "key_names.h"

#include "driver_stats.h"

namespace zuv {

namespace {

const char* const kKeyNames[kScanCodes] = {
    "Esc",
    "1 !", "2 @", "3 #", "4 $", "5 %", "6 ^", "7 &", "8 *", "9 (", "0 )", "- _", "+ =",
    "BackSpace", "Tab",
    "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P",
    "[ {", "] }", "Enter", "Ctrl",
    "A", "S", "D", "F", "G", "H", "J", "K", "L",
    "; :", "\" '", "` ~",
    "Shift (L)",
    "\\ |",
    "Z", "X", "C", "V", "B", "N", "M",
    ", <", ". >", "/ ?",
    "Shift (R)", "PrintScrn", "Alt", "Space", "CapsLock",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
    "NumLock", "ScrollLock",
    // The keypad: its digit under each name, arrows drawn as on the cap.
    "Home [7]", "\x18    [8]", "PgUp [9]", "K -",
    "\x11─   [4]", "     [5]", "─\x10   [6]", "K +",
    "End  [1]", "\x19    [2]", "PgDn [3]",
    "Ins  [0]", "Del  [.]",
    "SysReq",
    "",  // no key sends 85
    "\\ | (L)",
    "F11", "F12",
};

}  // namespace

ShortString KeyName(uint16_t scan) { return Text(kKeyNames[scan - 1]); }

}  // namespace zuv
