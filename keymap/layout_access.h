// Layout files and exports read and written through the layout unit and the
// project's safe save, with every failure told on standard error.
#ifndef ZUV_KEYMAP_LAYOUT_ACCESS_H
#define ZUV_KEYMAP_LAYOUT_ACCESS_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "platform/posix/file_save.h"

namespace zuv {

// The program's name in its messages.
extern const char kProgramName[];

// "zuvkeymap: " + message on standard error, after what standard output
// holds (its control characters and bytes that are no UTF-8 as \xNN).
void Complain(const std::string& message);

// Complain, then the end with exit code.
[[noreturn]] void Fail(int exitCode, const std::string& message);

// Reads the layout file, opened for reading only, into image (kLayoutBytes
// bytes) or ends the program: a file that is no regular file or cannot be
// opened, one shorter than 479 bytes and one without the signature are
// refused as the editor refuses them.
void ReadLayoutOrFail(const std::string& path, uint8_t* image);

// Writes the layout image to the file with the editor's safe save (the file
// is replaced only once the new one is whole), or ends the program.
void WriteLayoutOrFail(const std::string& path, const uint8_t* image);

// The same safe save for an export of any size; a file made new gets
// newFileMode (the umask's choice by default), one there keeps its own.
void WriteExportOrFail(const std::string& path, const std::string& text, int newFileMode = kNewFileModeFromUmask);

// The same save, "" when done, else the message WriteExportOrFail ends with.
std::string WriteExport(const std::string& path, const std::string& text, int newFileMode = kNewFileModeFromUmask);

}  // namespace zuv

#endif
