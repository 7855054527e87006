// The programs' own lines on standard output, which may be redirected.
#ifndef ZUV_RUNTIME_STANDARD_OUTPUT_H
#define ZUV_RUNTIME_STANDARD_OUTPUT_H

#include "short_string.h"

namespace zuv {

// Writes the text as it stands; a failed or short write is a run-time error
// stop (101 for a short one).
void WriteStandardOutput(const ShortString& text);

}  // namespace zuv

#endif
