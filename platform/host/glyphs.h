// The program's standard output lines for a UTF-8 terminal, and for a file
// or a pipe.
#ifndef ZUV_PLATFORM_HOST_GLYPHS_H
#define ZUV_PLATFORM_HOST_GLYPHS_H

#include <stddef.h>
#include <stdint.h>

#include <string>

// A line the program writes to standard output, for a UTF-8 terminal: the
// letters and signs above 7Fh become their glyphs in code page 866, and
// control codes (CR, LF) stay controls.
std::string OutputLineForTerminal(const uint8_t* bytes, size_t count);

// The same line as a Linux text file holds it, for a file or a pipe (less,
// grep, an editor): UTF-8 as on the terminal, and each CR LF a lone LF.
std::string OutputLineForFile(const uint8_t* bytes, size_t count);

#endif
