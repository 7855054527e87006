// Layout files read and written by the layout unit, exactly as the editor
// does, with every failure told on standard error.
#ifndef ZUV_KEYMAP_LAYOUT_ACCESS_H
#define ZUV_KEYMAP_LAYOUT_ACCESS_H

#include <string>

namespace zuv {

// The program's name in its messages.
extern const char kProgramName[];

// "zuvkeymap: " + message on standard error, then the end with exit code.
[[noreturn]] void Fail(int exitCode, const std::string& message);

// Loads the file into LayoutImage or ends the program: a file that cannot be
// opened for reading and writing, one shorter than 479 bytes and one without
// the signature are refused as the editor refuses them.
void ReadLayoutOrFail(const std::string& path);

// Writes LayoutImage to the file with the editor's safe save (the file is
// replaced only once the new one is whole), or ends the program.
void WriteLayoutOrFail(const std::string& path);

}  // namespace zuv

#endif
