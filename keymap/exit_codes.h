// zuvkeymap's exit codes (its manual page lists them).
#ifndef ZUV_KEYMAP_EXIT_CODES_H
#define ZUV_KEYMAP_EXIT_CODES_H

namespace zuv {

enum ExitCode : int {
    kExitDone = 0,
    kExitCannotOpen = 1,   // the layout file or the table cannot be opened
    kExitUsage = 2,        // the command line is wrong
    kExitNotLayout = 3,    // the file does not begin with the signature
    kExitShortLayout = 4,  // the file is shorter than a layout
    kExitBadTable = 5,     // import refused the table
    kExitIoFailed = 6,     // a read or a write failed
    kExitNotOurs = 7,      // install or uninstall found another's file in the place of its own
};

}  // namespace zuv

#endif
