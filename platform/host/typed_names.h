// File names as the user typed them (UTF-8) in the PC's code page, for the
// screen.
#ifndef ZUV_PLATFORM_HOST_TYPED_NAMES_H
#define ZUV_PLATFORM_HOST_TYPED_NAMES_H

#include <string>

// What stands for a character code page 866 lacks, and for a byte that is
// not UTF-8.
const char kNoCodeSubstitute = '?';

// Each character of utf8 as its code page 866 code where the code page has
// it, kNoCodeSubstitute otherwise (control characters included).
std::string CodePageName(const std::string& utf8);

#endif
