// Text files of CR LF lines over the block file routines. Reading takes a
// line to CR (an LF right after it belongs to the line end) and ends at the
// file's physical end or at a Ctrl-Z. Every step is checked: a failure is a
// run-time error stop with the system's error code, a short write is 101.
#ifndef ZUV_RUNTIME_TEXT_FILE_H
#define ZUV_RUNTIME_TEXT_FILE_H

#include <stdint.h>

#include "platform/platform.h"
#include "short_string.h"

namespace zuv {

// Small, because on DOS the program, its data, heap and stack share 64 KiB.
enum : uint16_t { kTextBufferBytes = 128 };

struct TextFile {
    FileHandle handle;
    uint16_t filled;  // bytes read into buffer
    uint16_t next;    // the first of them not yet taken
    uint8_t buffer[kTextBufferBytes];
};

void OpenTextToRead(TextFile& file, const ShortString& name);
bool TextAtEnd(TextFile& file);
// Keeps the first capacity characters of the line and skips the rest of it.
void ReadTextLine(TextFile& file, ShortString& line, uint8_t capacity);

// An existing file of the name is cut to length 0.
void CreateText(TextFile& file, const ShortString& name);
// The line and CR LF, in one write.
void WriteTextLine(TextFile& file, const ShortString& line);

void CloseText(TextFile& file);

}  // namespace zuv

#endif
