// The program's standard output lines for a UTF-8 terminal.
#ifndef ZUV_PLATFORM_HOST_GLYPHS_H
#define ZUV_PLATFORM_HOST_GLYPHS_H

#include <stddef.h>
#include <stdint.h>

#include <string>

// A line the program writes to standard output, for a UTF-8 terminal: the
// letters and signs above 7Fh become their glyphs in code page 866, and
// control codes (CR, LF) stay controls.
std::string OutputLineForTerminal(const uint8_t* bytes, size_t count);

#endif
