// What a terminal program answers to --help and --version, before it looks
// at anything else. Each program's own text is linked into it alone.
#ifndef ZUV_PLATFORM_HOST_USAGE_H
#define ZUV_PLATFORM_HOST_USAGE_H

extern const char kProgramName[];
extern const char kProgramUsage[];

#endif
