// A whole-screen view of a text file, 24 lines at a time, scrolled by line
// and by page until Esc. It leaves the screen as last drawn and the cursor
// hidden; restoring the screen is the caller's task.
#ifndef ZUV_SCREEN_VIEWER_H
#define ZUV_SCREEN_VIEWER_H

#include <stdint.h>

#include "runtime/short_string.h"

namespace zuv {

// The line buffer: slots of a length byte and up to 80 characters. Lines past
// the last slot are not read, and nothing says so. 200 slots hold the longest
// file shown, ZUVSTAT's report with all 88 keys counted: 183 lines (6 of
// heading, the table's top, 88 rows, 87 rules between them and its bottom).
enum : uint16_t {
    kViewerLineWidth = 80,
    kViewerSlotBytes = kViewerLineWidth + 1,
    kViewerMaxLines = 200,
    kViewerBufferBytes = kViewerMaxLines * kViewerSlotBytes,
};

void ViewTextFile(const ShortString& fileName);

}  // namespace zuv

#endif
